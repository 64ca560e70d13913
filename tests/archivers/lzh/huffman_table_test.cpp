#include "lzh/huffman_table.h"

#include <gtest/gtest.h>

#include <map>
#include <random>

#include "lzh/lzh_test_support.h"

namespace {

// Canonical codes by the plain rule: shorter codes first, then by symbol.
std::vector<std::pair<std::uint32_t, unsigned>> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::vector<std::pair<std::uint32_t, unsigned>> codes(lengths.size());
  std::uint32_t code = 0;
  for (unsigned length = 1; length <= 16; ++length) {
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == length) codes[s] = {code++, length};
    code <<= 1;
  }
  return codes;
}

// Lengths of a complete code: split a random leaf until there are enough symbols.
std::vector<std::uint8_t> randomCompleteLengths(std::mt19937& random, unsigned symbols) {
  std::vector<std::uint8_t> leaves = {1, 1};
  while (leaves.size() < symbols) {
    const std::size_t pick = random() % leaves.size();
    if (leaves[pick] == 16) continue;
    ++leaves[pick];
    leaves.push_back(leaves[pick]);
  }
  std::shuffle(leaves.begin(), leaves.end(), random);
  return leaves;
}

std::vector<int> decodeAll(lzh::HuffmanTable& table, const std::string& bytes, std::size_t count) {
  const auto file = archiver::memoryArchiveFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  lzh::BitReader in(*file, 0, bytes.size());
  std::vector<int> symbols;
  for (std::size_t i = 0; i < count; ++i) {
    in.refill();
    symbols.push_back(table.decode(in));
  }
  return symbols;
}

}  // namespace

TEST(HuffmanTable, DecodesEveryCodeUpToSixteenBitsThroughBothTableLevels) {
  std::mt19937 random(7);
  for (const unsigned symbols : {2u, 19u, 60u, 510u}) {
    const auto lengths = randomCompleteLengths(random, symbols);
    const auto codes = canonicalCodes(lengths);
    lzh::HuffmanTable table(symbols, 8);
    ASSERT_TRUE(table.build(lengths.data(), symbols));
    lzh_test::BitWriter writer;
    std::vector<int> expected;
    for (int repeat = 0; repeat < 3; ++repeat)
      for (unsigned s = 0; s < symbols; ++s) {
        writer.put(codes[s].first, codes[s].second);
        expected.push_back(static_cast<int>(s));
      }
    EXPECT_EQ(decodeAll(table, writer.bytes(), expected.size()), expected) << symbols << " symbols";
  }
}

TEST(HuffmanTable, RefusesAmbiguousCodesAndMarksUnusedOnesInvalid) {
  lzh::HuffmanTable table(4, 2);
  const std::uint8_t oversubscribed[] = {1, 1, 2, 0};
  EXPECT_FALSE(table.build(oversubscribed, 4));
  const std::uint8_t none[] = {0, 0, 0, 0};
  EXPECT_FALSE(table.build(none, 4));
  const std::uint8_t tooLong[] = {1, 17, 0, 0};
  EXPECT_FALSE(table.build(tooLong, 4));

  // 0 and 10 are used, 11 is not.
  const std::uint8_t incomplete[] = {1, 2, 0, 0};
  ASSERT_TRUE(table.build(incomplete, 4));
  lzh_test::BitWriter writer;
  writer.put(0b0, 1).put(0b10, 2).put(0b11, 2);
  EXPECT_EQ(decodeAll(table, writer.bytes(), 3), (std::vector<int>{0, 1, lzh::HuffmanTable::kInvalid}));

  table.setSingle(3);
  EXPECT_EQ(decodeAll(table, "", 2), (std::vector<int>{3, 3}));
}

TEST(HuffmanTable, TakesAsBytesOnlyWholeRootCodesOfSymbolsBelow256) {
  // Symbol 65 ('A'): 0; symbol 300: 10; symbol 66 ('B'): 110; symbol 67 ('C'): 1110 (past a two-bit root); 1111 unused.
  std::vector<std::uint8_t> lengths(301, 0);
  lengths[65] = 1;
  lengths[300] = 2;
  lengths[66] = 3;
  lengths[67] = 4;
  lzh::HuffmanTable table(301, 3);
  ASSERT_TRUE(table.build(lengths.data(), 301));
  lzh_test::BitWriter writer;
  writer.put(0b0, 1).put(0b110, 3).put(0b10, 2).put(0b1110, 4).put(0b1111, 4);
  const std::string bytes = writer.bytes();
  const auto file = archiver::memoryArchiveFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
  lzh::BitReader in(*file, 0, bytes.size());
  std::uint8_t out[4] = {};
  std::uint8_t* cursor = out;
  const lzh::HuffmanTable::View view = table.view();
  in.refill();
  ASSERT_TRUE(view.takeByte(view.rootEntry(in), in, cursor));
  ASSERT_TRUE(view.takeByte(view.rootEntry(in), in, cursor));
  EXPECT_EQ(std::string(out, cursor), "AB");
  // A symbol of 256 or more, a code longer than the root and an unused code are left to decode().
  for (const int symbol : {300, 67, lzh::HuffmanTable::kInvalid}) {
    EXPECT_FALSE(view.takeByte(view.rootEntry(in), in, cursor));
    EXPECT_EQ(cursor, out + 2);
    EXPECT_EQ(view.decode(in), symbol);
  }

  table.setSingle(90);
  EXPECT_TRUE(table.view().takeByte(table.view().rootEntry(in), in, cursor));
  EXPECT_EQ(out[2], 90);
}

TEST(HuffmanTable, ABuildLeavesNothingOfTheLastOneBehind) {
  // One table built again and again, as blocks do: each set's codes decode
  // to its own symbols, and codes it leaves unused are invalid, whatever
  // links and entries the set before left in the root and second levels.
  const std::vector<std::vector<std::uint8_t>> sets = {
      {2, 2, 2, 3, 4, 5, 6, 6},           // complete, codes past the 3-bit root
      {1, 3, 3, 3, 0, 0, 0, 0},           // incomplete: 111 unused
      {3, 3, 3, 3, 3, 3, 4, 5},           // incomplete: 11011 under a link and 111 in the root unused
      {1, 2, 4, 4, 5, 5, 5, 5},           // complete again, other links
      {2, 2, 2, 2, 0, 0, 0, 0},           // complete, no links at all
      {1, 2, 3, 6, 6, 6, 6, 0},           // incomplete: 111000..111111 past the link's codes
  };
  lzh::HuffmanTable table(8, 3);
  for (const auto& lengths : sets) {
    ASSERT_TRUE(table.build(lengths.data(), 8));
    const auto codes = canonicalCodes(lengths);
    lzh_test::BitWriter writer;
    std::vector<int> expected;
    for (unsigned s = 0; s < 8; ++s) {
      if (lengths[s] == 0) continue;
      writer.put(codes[s].first, codes[s].second);
      expected.push_back(static_cast<int>(s));
    }
    // Canonical codes leave the unused ones at the top: all ones is unused in an incomplete set.
    unsigned kraft = 0;
    for (const auto length : lengths)
      if (length) kraft += 1u << (6 - length);
    if (kraft < 64) {
      writer.put(0x3F, 6);
      expected.push_back(lzh::HuffmanTable::kInvalid);
    }
    EXPECT_EQ(decodeAll(table, writer.bytes(), expected.size()), expected) << testing::PrintToString(lengths);
  }
}

TEST(HuffmanTable, JoinsACodeWithEachWholeCodeOfTheNextTableThatFitsTheRootBitsBehindIt) {
  // First table, 4-bit root: 'A' 0; 300: 10; 301: 110; 302: 1110; 303, 304: 11110, 11111 (past the root).
  std::vector<std::uint8_t> lengths(305, 0);
  lengths[65] = 1;
  lengths[300] = 2;
  lengths[301] = 3;
  lengths[302] = 4;
  lengths[303] = lengths[304] = 5;
  lzh::HuffmanTable first(305, 4);
  ASSERT_TRUE(first.build(lengths.data(), 305));
  // Next table, 2-bit root: 0: 0; 1: 10; 2: 11.
  const std::uint8_t nextLengths[] = {1, 2, 2};
  lzh::HuffmanTable next(3, 2);
  ASSERT_TRUE(next.build(nextLengths, 3));

  // Symbol, next value and bits of both in one word; the pair 300, 2 is refused.
  const auto join = [](std::uint32_t symbol, std::uint32_t value, unsigned bits) -> std::uint32_t {
    return symbol == 300 && value == 2 ? 0 : bits | value << 8 | (symbol - 256) << 16;
  };
  first.joinNext(256, next, join);
  const auto pair = [](std::uint32_t symbol, std::uint32_t value, unsigned bits) {
    return lzh::HuffmanTable::kJoined | bits | value << 8 | (symbol - 256) << 16;
  };
  const std::uint32_t* entries = first.view().entries;
  const std::map<unsigned, std::uint32_t> joined = {
      {0b1000, pair(300, 0, 3)}, {0b1001, pair(300, 0, 3)}, {0b1010, pair(300, 1, 4)}, {0b1100, pair(301, 0, 4)}};
  for (unsigned index = 0; index < 16; ++index) {
    const auto found = joined.find(index);
    if (found != joined.end()) {
      EXPECT_EQ(entries[index], found->second) << index;
    } else {
      EXPECT_FALSE(lzh::HuffmanTable::joined(entries[index])) << index;
    }
  }
  // What is not joined decodes as before: 300 before 11, 301 before 1x, 302, both long codes and 'A'.
  const std::pair<std::uint32_t, unsigned> codes[] = {{0b1011, 4},  {0b1101, 4},  {0b1110, 4},
                                                       {0b11110, 5}, {0b11111, 5}, {0b0, 1}};
  std::vector<int> decoded;
  for (const auto& [code, length] : codes) {
    lzh_test::BitWriter writer;
    writer.put(code, length);
    decoded.push_back(decodeAll(first, writer.bytes(), 1).front());
  }
  EXPECT_EQ(decoded, (std::vector<int>{300, 301, 302, 303, 304, 65}));

  // A next code of no bits joins even a code that fills the root.
  ASSERT_TRUE(first.build(lengths.data(), 305));
  next.setSingle(1);
  first.joinNext(256, next, join);
  EXPECT_EQ(first.view().entries[0b1110], pair(302, 1, 4));
}

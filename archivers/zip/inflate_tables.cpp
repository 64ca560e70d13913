#include "inflate_tables.h"

#include <algorithm>

namespace zip::inflate_internal {
namespace {

// What make builds for each variant, built once, at the first stream that needs it.
template <auto make>
const auto& builtOnce(Variant variant) {
  static const auto deflate = make(Variant::Deflate);
  static const auto deflate64 = make(Variant::Deflate64);
  return variant == Variant::Deflate ? deflate : deflate64;
}

constexpr std::array<std::uint8_t, 256> kReversedBytes = [] {
  std::array<std::uint8_t, 256> reversed{};
  for (unsigned i = 0; i < 256; ++i)
    for (unsigned b = 0; b < 8; ++b) reversed[i] |= static_cast<std::uint8_t>(((i >> b) & 1u) << (7 - b));
  return reversed;
}();

// A code of up to 16 bits as the bits arrive, first bit lowest.
inline std::uint32_t reversedCode(std::uint32_t code, unsigned length) {
  return static_cast<std::uint32_t>(kReversedBytes[code & 0xFF] << 8 | kReversedBytes[code >> 8]) >> (16 - length);
}

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
constexpr std::array<std::uint16_t, 32> kDistanceBase = {
    1,    2,    3,    4,    5,    7,     9,     13,    17,    25,    33,    49,    65,    97,    129,   193,
    257,  385,  513,  769,  1025, 1537,  2049,  3073,  4097,  6145,  8193,  12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};

Symbols symbolsOf(Variant variant) {
  const bool wide = variant == Variant::Deflate64;
  Symbols s;
  for (std::uint32_t i = 0; i < 256; ++i) s.literals[i] = entry(i, 0, kLiteral);
  s.literals[256] = kEndOfBlock;
  for (std::size_t i = 0; i < kLengthBase.size(); ++i) s.literals[257 + i] = entry(kLengthBase[i], kLengthExtra[i]);
  if (wide) s.literals[285] = entry(3, 16);
  s.literals[286] = s.literals[287] = kInvalid;
  for (std::size_t i = 0; i < kDistanceBase.size(); ++i) s.distances[i] = entry(kDistanceBase[i], kDistanceExtra[i]);
  if (!wide) s.distances[30] = s.distances[31] = kInvalid;
  for (std::uint32_t i = 0; i < 19; ++i) s.codeLengths[i] = entry(i, 0);
  return s;
}

}  // namespace

const Symbols& symbolsFor(Variant variant) { return builtOnce<symbolsOf>(variant); }

bool buildTable(std::uint32_t* table, std::size_t capacity, unsigned root, const std::uint8_t* lengths,
                unsigned count, const std::uint32_t* symbols, Incomplete incomplete) {
  // Four tallies side by side: in one, runs of equal lengths would wait on each other's increments.
  std::array<std::array<unsigned, kMaxCodeBits + 1>, 4> tallies{};
  unsigned s = 0;
  for (; s + 4 <= count; s += 4)
    for (unsigned k = 0; k < 4; ++k) ++tallies[k][lengths[s + k]];
  for (; s < count; ++s) ++tallies[0][lengths[s]];
  std::array<unsigned, kMaxCodeBits + 1> perLength{};
  for (unsigned len = 1; len <= kMaxCodeBits; ++len)
    perLength[len] = tallies[0][len] + tallies[1][len] + tallies[2][len] + tallies[3][len];
  int left = 1;
  unsigned codes = 0;
  for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
    left = left * 2 - static_cast<int>(perLength[len]);
    if (left < 0) return false;  // over-subscribed
    codes += perLength[len];
  }
  if (left > 0) {
    // Only a lone one-bit code (and, for distances, none at all) may leave codes unused.
    const bool lone = codes == 1 && perLength[1] == 1 && incomplete != Incomplete::Refused;
    const bool none = codes == 0 && incomplete == Incomplete::OneOrNoCodeAllowed;
    if (!lone && !none) return false;
  }
  // Symbols in canonical order, by length and then by value. The unused ones go
  // after them, so that placing a symbol takes no branch; only the first `codes`
  // entries are read, so eight unused symbols in a row need not be placed at all.
  std::array<unsigned, kMaxCodeBits + 1> start{};
  start[0] = codes;
  for (unsigned len = 1; len < kMaxCodeBits; ++len) start[len + 1] = start[len] + perLength[len];
  std::array<std::uint16_t, 288> sorted;
  const auto place = [&](unsigned symbol) { sorted[start[lengths[symbol]]++] = static_cast<std::uint16_t>(symbol); };
  unsigned symbol = 0;
  for (; symbol + 8 <= count; symbol += 8) {
    std::uint64_t group;
    std::memcpy(&group, lengths + symbol, sizeof group);
    if (group != 0)
      for (unsigned k = 0; k < 8; ++k) place(symbol + k);
  }
  for (; symbol < count; ++symbol) place(symbol);

  // Codes are walked length by length, each run of one length counting up from
  // the first code of that length. The root table grows one bit at a time: the
  // entries for codes of up to len bits repeat every 2^len entries, so each step
  // copies the table onto its second half, and the codes of the new length take
  // their own entries.
  const std::size_t rootSize = std::size_t{1} << root;
  table[0] = table[1] = kInvalid | 1;
  unsigned i = 0;
  std::uint32_t code = 0;
  for (unsigned len = 1; len <= root; ++len, code <<= 1) {
    if (len > 1) std::memcpy(table + (std::size_t{1} << (len - 1)), table, sizeof *table << (len - 1));
    for (const unsigned end = i + perLength[len]; i < end; ++i, ++code)
      table[reversedCode(code, len)] = withCode(symbols[sorted[i]], len);
  }

  std::size_t used = rootSize;
  std::uint32_t subPrefix = ~0u;
  std::size_t subOffset = 0;
  unsigned subBits = 0;
  for (unsigned len = root + 1; len <= kMaxCodeBits; ++len, code <<= 1) {
    const unsigned rest = len - root;
    for (const unsigned end = i + perLength[len]; i < end; ++i, ++code) {
      const std::uint32_t reversed = reversedCode(code, len);
      const std::uint32_t prefix = reversed & (rootSize - 1);
      if (prefix != subPrefix) {
        // A sub-table starts where its first bits do: it ends at the length whose
        // codes, with the longer ones before, fill its space.
        unsigned filledAt = len;
        for (int left = (1 << rest) - static_cast<int>(end - i); left > 0 && filledAt < kMaxCodeBits;)
          left = left * 2 - static_cast<int>(perLength[++filledAt]);
        subBits = filledAt - root;
        subOffset = used;
        used += std::size_t{1} << subBits;
        if (used > capacity) return false;
        subPrefix = prefix;
        table[prefix] = static_cast<std::uint32_t>(subOffset) << 16 | kSubTable | subBits << kCodeShift | root;
      }
      for (std::size_t at = reversed >> root; at < (std::size_t{1} << subBits); at += std::size_t{1} << rest)
        table[subOffset + at] = withCode(symbols[sorted[i]], rest);
    }
  }
  return true;
}

namespace {

FixedTables fixedTablesOf(Variant variant) {
  std::array<std::uint8_t, 288 + 32> lengths{};
  std::fill(lengths.begin(), lengths.begin() + 144, 8);
  std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
  std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
  std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
  std::fill(lengths.begin() + 288, lengths.end(), 5);
  const Symbols& symbols = symbolsFor(variant);
  FixedTables tables;
  buildTable(tables.literals.data(), tables.literals.size(), kLiteralRoot, lengths.data(), 288, symbols.literals.data(),
             Incomplete::Refused);
  buildTable(tables.distances.data(), tables.distances.size(), kDistanceRoot, lengths.data() + 288, 32,
             symbols.distances.data(), Incomplete::Refused);
  return tables;
}

}  // namespace

const FixedTables& fixedTablesFor(Variant variant) { return builtOnce<fixedTablesOf>(variant); }

}  // namespace zip::inflate_internal

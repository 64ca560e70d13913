// -pm1-, -pm2-, LHARK's -lh7-, the far matches of -lhx- and -lh5- codes of no
// bits: hand-made streams that pin down each rule, and damaged members that
// must fail cleanly while their neighbours extract.
#include <gtest/gtest.h>

#include <random>

#include "lzh/decoders.h"
#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/scratch_folder.h"

using archiver::MemberStatus;
using lzh::DecodeResult;
using lzh_test::BitWriter;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

struct Decoded {
  DecodeResult result;
  std::string text;
};

Decoded decode(const char* method, const std::string& packed, std::uint64_t size, bool lharkHeader = false) {
  const auto file = archiver::memoryArchiveFile({reinterpret_cast<const std::uint8_t*>(packed.data()), packed.size()});
  lzh::Workspace workspace;
  lzh_test::StringSink sink;
  const DecodeResult result =
      lzh::decodeMember(*lzh::findMethod(method, lharkHeader), *file, 0, packed.size(), size, sink, workspace);
  return {result, sink.text};
}

std::string fixture(const char* name) { return readFile(std::string(LZH_FIXTURES) + "/" + name); }

// The first member of a one-member fixture: its header and data.
std::string firstMember(const std::string& archive) {
  const auto at = [&](std::size_t offset) { return static_cast<std::uint8_t>(archive[offset]); };
  const std::size_t packed = at(7) | (at(8) << 8) | (at(9) << 16) | (static_cast<std::size_t>(at(10)) << 24);
  return archive.substr(0, at(0) + 2u + packed);
}

// Puts a level 0 or 1 header's checksum right after a change.
void resum(std::string& member) {
  unsigned sum = 0;
  for (std::size_t i = 2; i < static_cast<std::uint8_t>(member[0]) + 2u; ++i) sum += static_cast<std::uint8_t>(member[i]);
  member[1] = static_cast<char>(sum);
}

}  // namespace

TEST(Pm1, LiteralsAreTakenFromAListOfRecentlyWrittenBytes) {
  // Selector 31 (class A only, four bits), a run of three literals, each the second place of the list:
  // '!' behind ' ' at first; then ' ' behind the '!' just written; then '!' again.
  const std::string packed = BitWriter().put(31, 5).put(1, 1).put(2, 2).put(1, 4).put(1, 4).put(1, 4).bytes();
  const auto decoded = decode("-pm1-", packed, 3);
  EXPECT_EQ(decoded.result, DecodeResult::Ok);
  EXPECT_EQ(decoded.text, "! !");
}

TEST(Pm1, DataThatRunsOutContinuesAsZeroBits) {
  // One literal ' ' (place 0); the copy after it is missing: zero bits copy the last byte twice, twice.
  const std::string packed = BitWriter().put(31, 5).put(1, 1).put(0, 2).put(0, 4).bytes();
  const auto decoded = decode("-pm1-", packed, 5);
  EXPECT_EQ(decoded.result, DecodeResult::Ok);
  EXPECT_EQ(decoded.text, "     ");
}

TEST(Pm1, ACopyFromBeforeTheFirstByteIsCorrupt) {
  // Selector 0, then a copy at once: nothing has been written to copy from.
  EXPECT_EQ(decode("-pm1-", std::string(4, '\0'), 4).result, DecodeResult::Corrupt);
}

TEST(Pm2, SingleSymbolTablesCostNoBitsAndCopiesMayReachIntoTheBlankWindow) {
  // 29 symbols of minimum length 0: the code is symbol 28 alone, 256 copies of the byte before, and no offsets.
  const std::string packed = BitWriter().put(0, 1).put(29, 5).put(0, 3).bytes();
  const auto decoded = decode("-pm2-", packed, 600);
  EXPECT_EQ(decoded.result, DecodeResult::Ok);
  EXPECT_EQ(decoded.text, std::string(600, ' '));
}

TEST(Pm2, MalformedTablesAndSymbolsAreCorrupt) {
  const struct {
    const char* what;
    std::string packed;
  } cases[] = {
      {"single-symbol table of no symbol", BitWriter().put(0, 1).put(0, 5).put(0, 3).put(0, 16).bytes()},
      {"symbol 29", BitWriter().put(0, 1).put(30, 5).put(0, 3).put(0, 16).bytes()},
      {"symbol 30", BitWriter().put(0, 1).put(31, 5).put(0, 3).put(0, 16).bytes()},
      {"three codes of one bit", BitWriter().put(0, 1).put(3, 5).put(1, 3).put(1, 3).put(1, 1).put(1, 1).put(1, 1).put(0, 16).bytes()},
      {"every length zero", BitWriter().put(0, 1).put(3, 5).put(1, 3).put(0, 3).put(0, 16).bytes()},
  };
  for (const auto& c : cases) EXPECT_EQ(decode("-pm2-", c.packed, 100).result, DecodeResult::Corrupt) << c.what;
}

TEST(Pm2, DataThatRunsOutIsATruncation) {
  // Symbol 0 alone: each literal takes three bits, so two bytes hold five of them.
  const std::string packed = BitWriter().put(0, 1).put(1, 5).put(0, 3).put(0, 7).bytes();
  EXPECT_EQ(decode("-pm2-", packed, 2).result, DecodeResult::Ok);
  EXPECT_EQ(decode("-pm2-", packed, 100).result, DecodeResult::Truncated);
}

namespace {

// An LHARK block of count commands whose codes are each a single symbol.
BitWriter lharkSingles(unsigned count, unsigned main, unsigned distance) {
  BitWriter bits;
  bits.put(count, 16).put(0, 5).put(0, 5).put(0, 9).put(main, 9).put(0, 6).put(distance, 6);
  return bits;
}

}  // namespace

TEST(Lhark, SingleSymbolTablesAndTheLongestCopyFromTheBlankWindow) {
  EXPECT_EQ(decode("-lh7-", lharkSingles(3, 'A', 0).bytes(), 3, true).text, "AAA");
  // Symbol 288 copies 514 bytes, here from one byte back in the window of blanks.
  const auto copied = decode("-lh7-", lharkSingles(1, 288, 0).bytes(), 514, true);
  EXPECT_EQ(copied.result, DecodeResult::Ok);
  EXPECT_EQ(copied.text, std::string(514, ' '));
}

TEST(Lhark, OnlyLharkHeadersChooseIt) {
  // The same stream read as the common -lh7-: symbol 288 copies 35 bytes there, and more tables follow.
  EXPECT_NE(decode("-lh7-", lharkSingles(1, 288, 0).bytes(), 514).text, std::string(514, ' '));
}

TEST(Lhark, MalformedBlocksAreCorrupt) {
  const struct {
    const char* what;
    std::string packed;
  } cases[] = {
      {"single main symbol 289", lharkSingles(1, 289, 0).put(0, 16).bytes()},
      {"distance symbol 32", lharkSingles(1, 256, 32).put(0, 16).bytes()},
      {"main count 290", BitWriter().put(1, 16).put(0, 5).put(3, 5).put(290, 9).put(0, 32).bytes()},
      {"three pre-codes of one bit", BitWriter().put(1, 16).put(3, 5).put(1, 3).put(1, 3).put(1, 3).put(0, 2).put(0, 32).bytes()},
      {"a length that never ends", BitWriter().put(1, 16).put(1, 5).put(7, 3).put(0xFFFFFFFF, 32).put(0xFFFFFFFF, 32).bytes()},
      {"an unused code word", BitWriter().put(1, 16).put(0, 5).put(3, 5).put(1, 9).put(0, 6).put(0, 6).put(1, 1).put(0, 16).bytes()},
  };
  for (const auto& c : cases) EXPECT_EQ(decode("-lh7-", c.packed, 100, true).result, DecodeResult::Corrupt) << c.what;
}

TEST(Lhark, DataThatRunsOutIsATruncation) {
  EXPECT_EQ(decode("-lh7-", lharkSingles(3, 'A', 0).bytes(), 4, true).result, DecodeResult::Truncated);
}

namespace {

// -lhx- blocks whose 510 literal and length symbols all have 11-bit codes (the
// symbol itself) and whose position code has two symbols of one bit: 0 (a
// distance of 1) and 19 (18 extra bits, distances 2^18 + 1 to 2^19). A match
// from that far back with the 12 bits of its two codes takes 30 bits, the most
// one lookup of the literal table ever leads to.
class LhxWriter {
 public:
  static constexpr std::size_t kFarBase = (1u << 18) + 1;

  void literal(std::uint8_t byte) {
    symbols_.push_back({byte, 0});
    text_ += static_cast<char>(byte);
  }
  // distance: 1, or kFarBase to 2^19.
  void match(unsigned length, std::size_t distance) {
    symbols_.push_back({length + 253, distance});
    for (unsigned i = 0; i < length; ++i) text_ += text_[text_.size() - distance];
  }
  const std::string& text() const { return text_; }

  std::string packed() const {
    BitWriter bits;
    for (std::size_t first = 0; first < symbols_.size(); first += 0xFFFF) {
      const std::size_t count = std::min<std::size_t>(0xFFFF, symbols_.size() - first);
      // The length code is symbol 13 alone (length 11 for each literal symbol, no bits).
      bits.put(static_cast<std::uint32_t>(count), 16).put(0, 5).put(13, 5).put(510, 9);
      bits.put(20, 5).put(1, 3);
      for (int p = 1; p < 19; ++p) bits.put(0, 3);
      bits.put(1, 3);
      for (std::size_t i = first; i < first + count; ++i) {
        const auto [symbol, distance] = symbols_[i];
        bits.put(symbol, 11);
        if (distance == 1) bits.put(0, 1);
        if (distance > 1) bits.put(1, 1).put(static_cast<std::uint32_t>(distance - kFarBase), 18);
      }
    }
    return bits.bytes();
  }

 private:
  std::vector<std::pair<std::uint32_t, std::size_t>> symbols_;
  std::string text_;
};

}  // namespace

TEST(Lhx, MatchesWithEveryExtraBitOfTheFarthestPositionSymbolDecodeWithTheSymbolsAfterThem) {
  LhxWriter writer;
  std::mt19937 random(4);
  while (writer.text().size() < (1u << 19)) writer.literal(static_cast<std::uint8_t>(random()));
  for (const std::uint32_t extra : {0u, 1u, 0x15555u, 0x2AAAAu, 0x3FFFEu, 0x3FFFFu}) {
    // The longest match of the one path, a shorter one, a literal and matches
    // that take the checked path follow one another.
    writer.match(32, LhxWriter::kFarBase + extra);
    writer.match(3, LhxWriter::kFarBase + extra);
    writer.literal(static_cast<std::uint8_t>(extra));
    writer.match(33, LhxWriter::kFarBase + extra);
    writer.match(5, 1);
    writer.match(32, LhxWriter::kFarBase + extra);
  }
  for (int i = 0; i < 300; ++i) writer.literal(static_cast<std::uint8_t>(random()));
  const auto decoded = decode("-lhx-", writer.packed(), writer.text().size());
  EXPECT_EQ(decoded.result, DecodeResult::Ok);
  EXPECT_TRUE(decoded.text == writer.text());
}

namespace {

// A -lh5- block whose three codes are one symbol each, so that its symbols
// take no code bits: literals, or matches whose only bits are the extra bits.
BitWriter& oneSymbolBlock(BitWriter& bits, unsigned count, unsigned symbol, unsigned position) {
  return bits.put(count, 16).put(0, 5).put(0, 5).put(0, 9).put(symbol, 9).put(0, 4).put(position, 4);
}

}  // namespace

TEST(Lh5, MatchesWhoseCodesTakeNoBitsReadOnlyTheirExtraBits) {
  BitWriter bits;
  std::string text;
  for (unsigned byte = 'A'; byte < 'A' + 32; ++byte) {
    oneSymbolBlock(bits, 1, byte, 0);
    text += static_cast<char>(byte);
  }
  struct Run {
    unsigned length;
    unsigned position;  // 0: distance 1, 1: distance 2, 5: four extra bits, distances 17 to 32
    unsigned count;
  };
  for (const Run run : {Run{3, 5, 300}, Run{4, 0, 2}, Run{32, 5, 40}, Run{3, 1, 3}, Run{40, 5, 20}}) {
    oneSymbolBlock(bits, run.count, run.length + 253, run.position);
    for (unsigned i = 0; i < run.count; ++i) {
      std::size_t distance = run.position + 1;
      if (run.position == 5) {
        const unsigned extra = (i * 7 + run.length) % 16;
        bits.put(extra, 4);
        distance = 17 + extra;
      }
      for (unsigned n = 0; n < run.length; ++n) text += text[text.size() - distance];
    }
  }
  const auto decoded = decode("-lh5-", bits.bytes(), text.size());
  EXPECT_EQ(decoded.result, DecodeResult::Ok);
  EXPECT_TRUE(decoded.text == text);
}

TEST(RareMethods, DamagedMembersFailAloneAndTheirNeighboursExtract) {
  const std::string after = lzh_test::level0({"after.txt", "honest"});
  for (const char* name : {"pmarc124_pm1.pma", "pmarc2_pm2.pma", "lhark04d_lh7.lzh"}) {
    const std::string member = firstMember(fixture(name));
    const std::size_t headerSize = static_cast<std::uint8_t>(member[0]) + 2u;
    std::string flipped = member;
    for (std::size_t i = headerSize + 40; i < member.size(); i += 97) flipped[i] = static_cast<char>(~flipped[i]);
    std::string shortData = member.substr(0, headerSize) + member.substr(headerSize, (member.size() - headerSize) / 2);
    shortData[7] = static_cast<char>((member.size() - headerSize) / 2 & 0xFF);
    shortData[8] = static_cast<char>((member.size() - headerSize) / 2 >> 8 & 0xFF);
    resum(shortData);
    std::string longer = member;
    longer[13] = static_cast<char>(longer[13] + 1);  // 64 KiB more than the data holds
    resum(longer);
    for (const std::string& damaged : {flipped, shortData, longer}) {
      ScratchFolder scratch;
      writeFile(scratch.path() / "in.lzh", damaged + after + '\0');
      archiver::ExtractCallbacks callbacks;
      const auto report = lzh::extractArchive(scratch / "in.lzh", scratch / "out", callbacks);
      ASSERT_EQ(report.members.size(), 2u) << name;
      EXPECT_NE(report.members[0].status, MemberStatus::Ok) << name;
      EXPECT_EQ(report.members[1].status, MemberStatus::Ok) << name;
      EXPECT_EQ(testing_support::treeOf(scratch.path() / "out"), std::vector<std::string>{"after.txt"}) << name;
    }
  }
}

TEST(RareMethods, LharkArchivesWithAnotherSystemByteAreReadAsTheCommonMethod) {
  std::string member = firstMember(fixture("lhark04d_lh7.lzh"));
  const std::size_t osAt = 24 + static_cast<std::uint8_t>(member[21]);
  ASSERT_EQ(member[osAt], ' ');
  member[osAt] = 'M';
  resum(member);
  ScratchFolder scratch;
  writeFile(scratch.path() / "in.lzh", member + '\0');
  archiver::ExtractCallbacks callbacks;
  const auto report = lzh::extractArchive(scratch / "in.lzh", scratch / "out", callbacks);
  ASSERT_EQ(report.members.size(), 1u);
  EXPECT_NE(report.members[0].status, MemberStatus::Ok);
}

TEST(PmarcArchives, TheHeaderCommentIsNoUnixExtension) {
  // A comment that starts with 'U' and is long enough to pass for the Unix extension of other archivers.
  const std::string comment = "Uploaded 1990, a comment";
  std::vector<archiver::ListedMember> times;
  for (const char* method : {"-pm0-", "-lh0-"}) {
    lzh_test::Member member{"a.txt", "text"};
    member.method = method;
    std::string bytes = lzh_test::level0(member);
    const std::size_t headerEnd = static_cast<std::uint8_t>(bytes[0]) + 2u;
    bytes.insert(headerEnd, comment);
    bytes[0] = static_cast<char>(bytes[0] + comment.size());
    resum(bytes);
    ScratchFolder scratch;
    writeFile(scratch.path() / "a.pma", bytes + '\0');
    std::vector<archiver::ListedMember> listed;
    std::string reason;
    ASSERT_TRUE(lzh::listArchive(scratch / "a.pma", listed, reason)) << reason;
    ASSERT_EQ(listed.size(), 1u);
    times.push_back(listed[0]);
  }
  // PMarc's time stays the DOS time of the header, 2010-01-01 (local); the other's is taken from the comment.
  EXPECT_GT(times[0].mtime, 1262217600);  // 2009-12-31 00:00 UTC
  EXPECT_LT(times[0].mtime, 1262390400);  // 2010-01-02 00:00 UTC
  EXPECT_NE(times[1].mtime, times[0].mtime);
}

TEST(PmarcArchives, TheSelfExtractorsMarkIsNoHeader) {
  // A self-extractor's "-pms-", even in a shape that checks out as a header, and the archive behind it.
  lzh_test::Member marker{"PMEXT", std::string(200, '\xC3')};
  marker.method = "-pms-";
  const std::string bytes = lzh_test::level0(marker) + lzh_test::archive({lzh_test::level0({"inside.txt", "found"})});
  ScratchFolder scratch;
  writeFile(scratch.path() / "sfx.com", bytes);
  archiver::ExtractCallbacks callbacks;
  const auto report = lzh::extractArchive(scratch / "sfx.com", scratch / "out", callbacks);
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_EQ(readFile(scratch.path() / "out/inside.txt"), "found");
}

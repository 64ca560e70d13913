// Finding an LZH archive: every header level at the start, the first true
// header anywhere behind a program of any system, and nothing in files that
// are no archives.
#include <gtest/gtest.h>

#include "lzh/lzh_archive.h"
#include "lzh/lzh_test_support.h"
#include "support/scratch_folder.h"

using lzh_test::archive;
using lzh_test::level0;
using lzh_test::level2;
using lzh_test::Member;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

// A level 2 header of exactly 256 bytes without a header CRC: its first byte is zero.
std::string level2Of256Bytes(const std::string& content) {
  Member member{"", content};
  member.name = std::string(256 - 24 - 3 - 2, 'n');
  std::string bytes = level2(member);
  EXPECT_EQ(bytes[0], '\0');
  EXPECT_EQ(bytes[1], '\x01');
  return bytes;
}

bool recognised(const std::string& bytes) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "file", bytes);
  return lzh::isLzhArchive(scratch / "file");
}

}  // namespace

TEST(Recognition, EveryHeaderLevelAtTheStart) {
  const std::string fixtures = LZH_FIXTURES;
  const std::pair<const char*, std::string> cases[] = {
      {"level 0 (PMarc)", readFile(fixtures + "/pmarc2_pm2.pma")},
      {"level 1 (LHARK)", readFile(fixtures + "/lhark04d_lh7.lzh")},
      {"level 2 without header CRC", archive({level2({"a.txt", "a"})})},
      {"level 2 of 256 bytes", archive({level2Of256Bytes("a")})},
      {"level 3", readFile(fixtures + "/lha_os2_208_h3_lh5.lzh")},
  };
  for (const auto& [what, bytes] : cases) EXPECT_TRUE(recognised(bytes)) << what;
}

TEST(Recognition, FilesThatAreNoArchivesAreRefused) {
  std::string text = "A text that mentions -lh5- and -pm2- and has a 2 at the level's place.\n";
  text[20] = '\x02';
  std::string zeros(4096, '\0');
  std::string zeroThenLookAlike = std::string(1, '\0') + text;
  std::string badChecksum = level0({"x.txt", "x"});
  badChecksum[1] = static_cast<char>(badChecksum[1] + 1);
  const std::pair<const char*, std::string> cases[] = {
      {"text", text}, {"zeros", zeros}, {"zero, then a look-alike", zeroThenLookAlike}, {"a bad checksum", badChecksum},
      {"an empty file", ""},
  };
  for (const auto& [what, bytes] : cases) EXPECT_FALSE(recognised(bytes)) << what;
}

TEST(Recognition, ALevel2HeaderOf256BytesIsNoEndMark) {
  ScratchFolder scratch;
  writeFile(scratch.path() / "in.lzh", archive({level0({"first.txt", "1"}), level2Of256Bytes("second"), level0({"third.txt", "3"})}));
  std::vector<archiver::ListedMember> members;
  std::string reason;
  ASSERT_TRUE(lzh::listArchive(scratch / "in.lzh", members, reason)) << reason;
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[1].name, std::string(256 - 29, 'n'));
  EXPECT_EQ(members[2].name, "third.txt");
}

TEST(Recognition, AnArchiveFarInsideAnAmigaExecutableIsFound) {
  // A hunk file's magic, more than a megabyte of code with look-alike headers, the archive, the hunk's end.
  std::string program = std::string("\x00\x00\x03\xF3", 4) + std::string(1'500'000, '\x4E');
  for (std::size_t at = 1000; at + 30 < program.size(); at += 100'000) {
    std::string lookAlike = level0({"no.txt", "no"});
    lookAlike[1] = static_cast<char>(lookAlike[1] + 1);
    program.replace(at, lookAlike.size(), lookAlike);
  }
  const std::string bytes = program + archive({level0({"inside.txt", "found"})}) + std::string("\x00\x00\x03\xF2", 4);
  ScratchFolder scratch;
  writeFile(scratch.path() / "lha.run", bytes);
  archiver::ExtractCallbacks callbacks;
  const auto report = lzh::extractArchive(scratch / "lha.run", scratch / "out", callbacks);
  EXPECT_TRUE(report.ok()) << report.summary();
  EXPECT_EQ(readFile(scratch.path() / "out/inside.txt"), "found");
}

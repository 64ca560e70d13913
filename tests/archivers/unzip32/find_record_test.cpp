/*
 * Checks findRecord, which packs a listed member, a civil time, a name and a lead-byte test into a
 * fixed record, both byte by byte and as archive::entryFromRecord reads it back with the fake
 * library. The tests rely on these offsets: the original size as four little-endian bytes at 0,
 * the name from 26, the attribute text at 542 and the method label at 550. dosDate, dosTime and
 * matchesPattern are checked on their own.
 */
#include "unzip32/find_record.h"

#include <gtest/gtest.h>

#include "archive/unzip_entry.h"
#include "fake_unzip_library.h"

namespace unzip32 {
namespace {

// Code page 932: lead bytes 0x81 to 0x9F and 0xE0 to 0xFC.
bool shiftJisLead(std::uint8_t byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

// The ratio 52.3% is 523,000 over 1,000,000, and FileCRC keeps only the low 16 bits of 0x12AB34CD.
TEST(FindRecord, ReadsBackThroughCUnZipWithTheWorkedFigures) {
  archiver::ListedMember member{"docs/報告.txt", 1000000, 523000, "Deflate", 0x12AB34CD, 0, false, true};
  const archiver::CivilTime march{1999, 3, 31, 13, 45, 30};
  const FindRecord record = findRecord(member, march, member.name, shiftJisLead);
  archive_testing::FakeUnZipLibrary library;
  const archive::ArcEntry entry = archive::entryFromRecord(record, library);
  EXPECT_EQ(entry.FilePath, "docs\\");
  EXPECT_EQ(entry.FileName, "報告.txt");
  EXPECT_EQ(entry.FileOriginal, "1,000,000");
  EXPECT_EQ(entry.FilePacked, "523,000");
  EXPECT_EQ(entry.FileRatio, "52.3%");
  EXPECT_EQ(entry.FileDate, "99-03-31");
  EXPECT_EQ(entry.FileTime, "13:45:30");
  EXPECT_EQ(entry.FileAttr, "-r--");
  EXPECT_EQ(entry.FileType, "Defla");  // cUnZip keeps five characters
  EXPECT_EQ(entry.FileCRC, "34CD");
}

TEST(FindRecord, FieldsThatDoNotFitAreClampedNotWrapped) {
  archiver::ListedMember huge{std::string(600, 'n'), 5'000'000'000ULL, 1, "Deflate64", 0xAB, 0, true, false};
  const FindRecord record = findRecord(huge, {2024, 6, 1, 0, 0, 0}, huge.name, shiftJisLead);
  // 5,000,000,000 is over 4,294,967,295, so the size bytes hold 0xFFFFFFFF, not the wrapped
  // 705,032,704; record[3] is cast first because 0xFF promoted to int and shifted by 24 would
  // overflow.
  EXPECT_EQ(record[0] | record[1] << 8 | record[2] << 16 | static_cast<std::uint32_t>(record[3]) << 24, 0xFFFFFFFFu);
  // Of the 600-byte name, 512 bytes stay, at offsets 26 to 537.
  EXPECT_EQ(record[26 + 511], 'n');
  EXPECT_EQ(record[26 + 512], 0);  // the name always ends inside its field
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[542])), "drw-");
}

std::string nameIn(const FindRecord& record) { return reinterpret_cast<const char*>(&record[26]); }

// A two-byte character across the 512th byte would leave its lead byte before the NUL.
TEST(FindRecord, LongNamesAreCutBetweenCharacters) {
  const std::string hyou = "\x95\x5c";  // 表 in code page 932
  // At most 512 bytes are kept: after 511 n the lead byte of 表 would come last, so the whole
  // character goes; 510 n leave room for it and lose only the x; 509 n keep one 表 and lose the
  // second, which would cross the limit.
  const std::pair<std::string, std::string> cases[] = {
      {std::string(511, 'n') + hyou, std::string(511, 'n')},
      {std::string(510, 'n') + hyou + "x", std::string(510, 'n') + hyou},
      {std::string(509, 'n') + hyou + hyou, std::string(509, 'n') + hyou},
      {"a" + hyou.substr(0, 1), "a"},  // a name that ends inside a character
  };
  // findRecord stores the name given as its third argument, so the member's own name can stay
  // empty.
  archiver::ListedMember member{"", 1, 1, "Stored", 0, 0, false, false};
  for (const auto& [name, kept] : cases) EXPECT_EQ(nameIn(findRecord(member, {2024, 6, 1, 0, 0, 0}, name, shiftJisLead)), kept);
}

// The method field holds seven bytes and cUnZip shows five: Deflate64 must not read as Deflate.
TEST(FindRecord, MethodLabelsFitTheirField) {
  // Deflate64 becomes Def64 so its first five characters differ from Deflate's, and Method 300
  // shortens to M300.
  const std::pair<const char*, const char*> cases[] = {
      {"Deflate64", "Def64"}, {"Deflate", "Deflate"}, {"Stored", "Stored"}, {"Method 300", "M300"}, {"-lh5-", "-lh5-"}};
  archive_testing::FakeUnZipLibrary library;
  for (const auto& [method, label] : cases) {
    archiver::ListedMember member{"a", 1, 1, method, 0, 0, false, false};
    const FindRecord record = findRecord(member, {2024, 6, 1, 0, 0, 0}, "a", shiftJisLead);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&record[550])), label);
    EXPECT_EQ(archive::entryFromRecord(record, library).FileType, std::string(label).substr(0, 5));
  }
}

TEST(FindRecord, DosDateAndTimeCoverTheirRange) {
  // Years since 1980 go above bit 9, so 2000 gives 20; seconds are stored halved, so 59 becomes
  // 29.
  EXPECT_EQ(dosDate({2000, 1, 15, 0, 0, 0}), (20 << 9) | (1 << 5) | 15);
  EXPECT_EQ(dosTime({2000, 1, 15, 23, 59, 59}), (23 << 11) | (59 << 5) | 29);
  EXPECT_EQ(dosDate({1970, 1, 1, 0, 0, 0}), (0 << 9) | (1 << 5) | 1);  // before 1980: its first day
  EXPECT_EQ(dosTime({1970, 1, 1, 12, 0, 0}), 0);
  // The seven-bit year tops out at 1980 + 127 = 2107, so 2200 clamps to that year's last day.
  EXPECT_EQ(dosDate({2200, 1, 1, 0, 0, 0}), (127 << 9) | (12 << 5) | 31);
  archive_testing::FakeUnZipLibrary library;
  archiver::ListedMember member{"a", 1, 1, "Stored", 0, 0, false, false};
  // cUnZip shows the year minus 1900, so 2000 reads as 100.
  EXPECT_EQ(archive::entryFromRecord(findRecord(member, {2000, 1, 15, 0, 0, 0}, "a", shiftJisLead), library).FileDate, "100-01-15");
}

// The star crosses slashes, *.* also takes a name with no dot, and abcb against a*b needs the star
// to try again past the first b.
TEST(FindRecord, PatternsMatchTheWholeNameInAnyCase) {
  const std::tuple<const char*, const char*, bool> cases[] = {
      {"a/b/c.txt", "*.*", true},  {"noextension", "*.*", true}, {"README", "*", true},
      {"a/b/c.TXT", "*.txt", true}, {"a/b/c.txt", "*.doc", false}, {"c.txt", "?.txt", true},
      {"cc.txt", "?.txt", false},  {"a/x.txt", "a/*", true},     {"表.txt", "*.txt", true},
      {"abc", "a*b*c", true},      {"abcb", "a*b", true},        {"ab", "a*b*c", false},
  };
  for (const auto& [name, pattern, matches] : cases) EXPECT_EQ(matchesPattern(name, pattern), matches) << name << " " << pattern;
}

}  // namespace
}  // namespace unzip32

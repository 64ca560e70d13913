#include "archive/unzip_entry.h"

#include <gtest/gtest.h>

#include "fake_unzip_library.h"

namespace {

using namespace archive;
using archive_testing::makeRecord;
using archive_testing::RecordFields;

TEST(PathTailAndHead, SplitAtTheLastSeparatorAfterTurningSlashesIntoBackslashes) {
  struct Case {
    const char* name;
    const char* tail;
    const char* head;
  };
  const Case cases[] = {
      {"a/b/c.txt", "c.txt", "a\\b"}, {"docs/", "", "docs"},      {"\\x.txt", "x.txt", ""},
      {"plain.txt", "plain.txt", ""}, {"a\\b/c", "c", "a\\b"},     {"C:x.txt", "x.txt", ""},
      {"a\\b:c", "c", "a"},           {"表\\ソ.txt", "ソ.txt", "表"}, {"", "", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(GetPathTail(c.name), c.tail) << c.name;
    EXPECT_EQ(GetPathHead(c.name), c.head) << c.name;
  }
}

TEST(SplitName, GivesARootPathToNamesWithoutSeparators) {
  const std::tuple<const char*, const char*, const char*> cases[] = {
      {"a/b/c.txt", "a\\b\\", "c.txt"},
      {"readme.txt", "\\", "readme.txt"},
      {"\\x.txt", "\\", "x.txt"},
      {"docs/", "docs\\", ""},
  };
  for (const auto& [name, path, file] : cases) {
    ArcEntry entry;
    splitName(name, entry);
    EXPECT_EQ(entry.FilePath, path) << name;
    EXPECT_EQ(entry.FileName, file) << name;
  }
}

TEST(EntryFromRecord, FormatsEveryFieldAsTheListShowsIt) {
  archive_testing::FakeUnZipLibrary library;
  const ArcEntry entry = entryFromRecord(makeRecord({.original = 1000000,
                                                     .packed = 0,
                                                     .crc = 0x12AB34CD,
                                                     .ratio = 523,
                                                     .date = (19 << 9) | (3 << 5) | 31,  // 1999-03-31
                                                     .time = (13 << 11) | (45 << 5) | 15,  // 13:45:30
                                                     .name = "dir/sub/file.txt",
                                                     .attribute = "RHSA-XYZ",
                                                     .method = "Deflated"}),
                                         library);
  EXPECT_EQ(entry.FileName, "file.txt");
  EXPECT_EQ(entry.FilePath, "dir\\sub\\");
  EXPECT_EQ(entry.FileOriginal, "1,000,000");
  EXPECT_EQ(entry.FilePacked, "");
  EXPECT_EQ(entry.FileRatio, "52.3%");
  EXPECT_EQ(entry.FileDate, "99-03-31");
  EXPECT_EQ(entry.FileTime, "13:45:30");
  EXPECT_EQ(entry.FileAttr, "rhsa");
  EXPECT_EQ(entry.FileType, "Defla");
  EXPECT_EQ(entry.FileCRC, "34CD");
}

TEST(EntryFields, NumbersRatiosCrcsDatesAndTimes) {
  EXPECT_EQ(groupedNumber(0), "");
  EXPECT_EQ(groupedNumber(999), "999");
  EXPECT_EQ(groupedNumber(1000), "1,000");
  EXPECT_EQ(groupedNumber(4294967295u), "4,294,967,295");
  archive_testing::FakeUnZipLibrary library;
  const auto crcOf = [&library](std::uint32_t crc) { return entryFromRecord(makeRecord({.crc = crc}), library).FileCRC; };
  EXPECT_EQ(crcOf(0xAB), "00AB");
  EXPECT_EQ(crcOf(0), "0000");
  const auto ratioOf = [&library](std::uint16_t r) { return entryFromRecord(makeRecord({.ratio = r}), library).FileRatio; };
  EXPECT_EQ(ratioOf(0), "0.0%");
  EXPECT_EQ(ratioOf(1000), "100.0%");
  EXPECT_EQ(dosDateText((20 << 9) | (1 << 5) | 15), "100-01-15");
  EXPECT_EQ(dosDateText(0), "80-00-00");
  EXPECT_EQ(dosTimeText((23 << 11) | (59 << 5) | 29), "23:59:58");
  EXPECT_EQ(dosTimeText(0), "00:00:00");
}

TEST(ShortDate, ShowsTwoDigitsOfTheRealYear) {
  const std::pair<const char*, const char*> cases[] = {
      {"99-03-31", "99/03/31"},   {"100-01-15", "00/01/15"}, {"124-06-01", "24/06/01"},
      {"2024-06-01", "24/06/01"}, {"80-01-01", "80/01/01"},  {"", ""},
      {"not a date", ""},         {"99-13-01", ""},          {"99-03", ""},
  };
  for (const auto& [stored, shown] : cases) EXPECT_EQ(shortDate(stored), shown) << stored;
}

TEST(EntryFromListLine, CutsEightFieldsOffTheRightAndKeepsBlanksInTheName) {
  const ArcEntry entry = entryFromListLine("  my docs/a file.txt    1,000   500  50.0% 99-03-31 13:45:30 a--- Defla 34CD\r");
  EXPECT_EQ(entry.FilePath, "my docs\\");
  EXPECT_EQ(entry.FileName, "a file.txt");
  EXPECT_EQ(entry.FileOriginal, "1,000");
  EXPECT_EQ(entry.FilePacked, "500");
  EXPECT_EQ(entry.FileRatio, "50.0%");
  EXPECT_EQ(entry.FileDate, "99-03-31");
  EXPECT_EQ(entry.FileTime, "13:45:30");
  EXPECT_EQ(entry.FileAttr, "a---");
  EXPECT_EQ(entry.FileType, "Defla");
  EXPECT_EQ(entry.FileCRC, "34CD\r");  // a carriage return stays in the line

  const ArcEntry shortLine = entryFromListLine("name 12 34");
  EXPECT_EQ(shortLine.FileCRC, "34");
  EXPECT_EQ(shortLine.FileType, "12");
  EXPECT_EQ(shortLine.FileAttr, "");  // no blank left: the remaining fields stay empty
  EXPECT_EQ(shortLine.FileOriginal, "");
  EXPECT_EQ(shortLine.FileName, "name");
}

}  // namespace

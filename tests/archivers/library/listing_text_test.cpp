#include "library/listing_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "archive/unzip_entry.h"

namespace archiver {
namespace {

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ListingText, EveryMemberLineReadsBackThroughTheListingParser) {
  // 2024-06-01 13:45:30 UTC
  const std::int64_t june = 1717249530;
  const std::vector<ListedMember> members = {
      {"docs/報告 書.txt", 1000000, 523000, "Deflate", 0x12AB34CD, june, false, true},
      {"docs/", 0, 0, "Stored", 0, june, true, false},
      {"a\nb", 5, 5, "", 0xAB, 0, false, false},
      {"\x1b]0;x\x07\xE2\x80\xAEtxt.exe", 1, 1, "\x1b" "c", 0, 0, false, false},
  };
  const std::vector<std::string> lines = linesOf(listingText(members, utcCivilTime));
  ASSERT_EQ(lines.size(), 2 + members.size() + 2);
  EXPECT_EQ(lines[2 + members.size()].substr(0, 14), "--------------");

  const archive::ArcEntry first = archive::entryFromListLine(lines[2]);
  EXPECT_EQ(first.FilePath, "docs\\");
  EXPECT_EQ(first.FileName, "報告 書.txt");
  EXPECT_EQ(first.FileOriginal, "1000000");
  EXPECT_EQ(first.FilePacked, "523000");
  EXPECT_EQ(first.FileRatio, "52.3%");
  EXPECT_EQ(first.FileDate, "2024-06-01");
  EXPECT_EQ(archive::shortDate(first.FileDate), "24/06/01");
  EXPECT_EQ(first.FileTime, "13:45:30");
  EXPECT_EQ(first.FileAttr, "-r--");
  EXPECT_EQ(first.FileType, "Deflate");
  EXPECT_EQ(first.FileCRC, "12AB34CD");

  const archive::ArcEntry folder = archive::entryFromListLine(lines[3]);
  EXPECT_EQ(folder.FilePath, "docs\\");
  EXPECT_EQ(folder.FileName, "");
  EXPECT_EQ(folder.FileAttr, "drw-");

  const archive::ArcEntry odd = archive::entryFromListLine(lines[4]);
  EXPECT_EQ(odd.FileName, "a<0A>b");  // a line break in a name cannot end the line
  EXPECT_EQ(odd.FileType, "-");
  EXPECT_EQ(odd.FileDate, "1970-01-01");

  // Neither a name nor a method may talk to the terminal or turn the text round.
  const archive::ArcEntry hostile = archive::entryFromListLine(lines[5]);
  EXPECT_EQ(hostile.FileName, "<1B>]0;x<07><U+202E>txt.exe");
  EXPECT_EQ(hostile.FileType, "<1B>c");
}

TEST(ListingText, RatioIsTenthsOfAPercentRoundedAndSafeForEmptyMembers) {
  EXPECT_EQ(ratioTenths(523, 1000), 523);
  EXPECT_EQ(ratioTenths(1, 3), 333);
  EXPECT_EQ(ratioTenths(2, 3), 667);
  EXPECT_EQ(ratioTenths(0, 0), 0);
  EXPECT_EQ(ratioTenths(10, 0), 0);
  EXPECT_EQ(ratioTenths(1ULL << 40, 1), 65535);
}

TEST(ListingText, CivilTimeOfKnownInstants) {
  const CivilTime leap = utcCivilTime(951782400);  // 2000-02-29 00:00:00
  EXPECT_EQ(leap.year, 2000);
  EXPECT_EQ(leap.month, 2);
  EXPECT_EQ(leap.day, 29);
  const CivilTime before = utcCivilTime(-1);  // a time stamp before 1970 must not break the calendar
  EXPECT_EQ(before.year, 1969);
  EXPECT_EQ(before.hour, 23);
  EXPECT_EQ(before.second, 59);
}

}  // namespace
}  // namespace archiver

#include "common/name_decode.h"
#include "common/member_path.h"

#include <gtest/gtest.h>

using archiver::decodeName;
using archiver::NameEncoding;

TEST(DecodeName, ShiftJisBecomesUtf8) {
  const std::pair<std::string, std::string> cases[] = {
      {"plain.txt", "plain.txt"},
      {"\x95\x5c", "表"},
      {"\x83\x5c\x83\x74\x83\x67", "ソフト"},
      {"\x94\x5c\x97\xcd", "能力"},
      {"\xc3\xbd\xc4", "ﾃｽﾄ"},  // half-width katakana stay half-width
      {"dir\\\x95\x5c.txt", "dir\\表.txt"},
      {"\x87\x40", "①"},  // an NEC special character of code page 932
  };
  for (const auto& [raw, expected] : cases) EXPECT_EQ(decodeName(raw, NameEncoding::ShiftJis), expected) << expected;
}

// Code page 932 keeps the whole ASCII range, unlike plain Shift_JIS (0x5C yen sign, 0x7E overline).
TEST(DecodeName, AsciiStaysAsItIsInBothEncodings) {
  const std::string cases[] = {"a\\b~c.txt", "x\x7fy", std::string("nul\0in", 6), "#$%&'()+,;=@[]^`{}"};
  for (const auto& raw : cases) {
    EXPECT_EQ(decodeName(raw, NameEncoding::ShiftJis), raw) << raw;
    EXPECT_EQ(decodeName(raw, NameEncoding::Utf8), raw) << raw;
  }
}

TEST(DecodeName, BytesThatDoNotDecodeBecomeReplacementCharacters) {
  EXPECT_EQ(decodeName("a\x80" "b", NameEncoding::ShiftJis), "a\xEF\xBF\xBD" "b");
  EXPECT_EQ(decodeName("ab\x95", NameEncoding::ShiftJis), "ab\xEF\xBF\xBD");  // lead byte at the end
  EXPECT_EQ(decodeName("\xFF\xFF", NameEncoding::ShiftJis), "\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(decodeName("ok\xE8\xA1", NameEncoding::Utf8), "ok\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(decodeName("\xC0\xAF", NameEncoding::Utf8), "\xEF\xBF\xBD\xEF\xBF\xBD");  // overlong '/'
  EXPECT_EQ(decodeName("\xED\xA0\x80", NameEncoding::Utf8), "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD");
  EXPECT_EQ(decodeName("表ソ", NameEncoding::Utf8), "表ソ");
}

TEST(DecodeName, SecondByte5CIsPartOfTheCharacterNotASeparator) {
  // 表\x: one folder holding one file; ソ alone is one name.
  std::string reason;
  const auto folderAndFile = archiver::safeMemberPath(decodeName("\x95\x5c\\x", NameEncoding::ShiftJis), reason);
  ASSERT_TRUE(folderAndFile) << reason;
  EXPECT_EQ(folderAndFile->components, (std::vector<std::string>{"表", "x"}));
  const auto single = archiver::safeMemberPath(decodeName("\x83\x5c.txt", NameEncoding::ShiftJis), reason);
  ASSERT_TRUE(single) << reason;
  EXPECT_EQ(single->components, (std::vector<std::string>{"ソ.txt"}));
}

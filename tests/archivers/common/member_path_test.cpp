#include "common/member_path.h"

#include <gtest/gtest.h>

using archiver::safeMemberPath;

TEST(SafeMemberPath, RefusesNamesThatLeaveTheFolderOrMeanSomethingElseToWindows) {
  const char* const refused[] = {
      "",          "..",         "a/../b",        "a\\..\\b",  "/etc/x",   "\\x",        "C:x",      "C:\\x",
      "c:/x",      "\\\\srv\\s\\x", "//srv/s/x",  "a:b",       "a/b:stream", "CON",     "con.txt",  "lpt1.log",
      "nul",       "Aux.c",      "com9",          "CONIN$",    "conout$.txt", "dir/prn", "a\x01" "b", "a\x1b[2Jb",
      "tab\there", "del\x7f",    "...",           "a/ /b",     "a/. ./b",  "./",         "q?.txt",   "a|b",
      // Windows opens a port for 0 and the superscript digits as well.
      "COM¹",      "LPT².txt",   "com³",          "dir/lpt³ .log", "COM0",   "lpt0",
  };
  for (const char* name : refused) {
    std::string reason;
    EXPECT_FALSE(safeMemberPath(name, reason)) << name;
    EXPECT_FALSE(reason.empty()) << name;
  }
}

TEST(SafeMemberPath, SplitsAtBothSeparatorsAndTrimsWhatWindowsDrops) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"a/b\\c.txt", {"a", "b", "c.txt"}},
      {"./a//b/./c", {"a", "b", "c"}},
      {"dir/", {"dir"}},
      {"name. . ", {"name"}},
      {"folder./file ", {"folder", "file"}},
      {"..a/b..c", {"..a", "b..c"}},
      {"console.txt", {"console.txt"}},
      {"com10", {"com10"}},
      {"com¹0", {"com¹0"}},
      {"lpt⁴", {"lpt⁴"}},
      {"表\\x", {"表", "x"}},
      {"ﾃｽﾄ", {"ﾃｽﾄ"}},
      {"ソフト/表計算.xls", {"ソフト", "表計算.xls"}},
  };
  for (const auto& [name, components] : cases) {
    std::string reason;
    const auto path = safeMemberPath(name, reason);
    ASSERT_TRUE(path) << name << ": " << reason;
    EXPECT_EQ(path->components, components) << name;
  }
}

TEST(SafeMemberPath, TextJoinsWithSlashes) {
  std::string reason;
  EXPECT_EQ(safeMemberPath("a\\b/c", reason)->text(), "a/b/c");
}

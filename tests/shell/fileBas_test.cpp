#include "shell/fileBas.h"

#include <gtest/gtest.h>

#include <set>

using namespace fileBas;

TEST(QuoteIfNeeded, QuotesTextsWithABlankOrAComma) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\My Documents\\a.lzh", "\"C:\\My Documents\\a.lzh\""},
      {"C:\\DATA\\a,b.zip", "\"C:\\DATA\\a,b.zip\""},
      {"C:\\DATA\\a.zip", "C:\\DATA\\a.zip"},
      {"", ""},
      {"\"C:\\a b\"", "\"\"C:\\a b\"\""},
      {"C:\\全角　空白", "C:\\全角　空白"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(quoteIfNeeded(input), expected) << input;
}

TEST(AddBackslash, TrimsTrailingBlanksOnlyAndEndsInOneBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Temp  ", "C:\\Temp\\"}, {"C:\\Temp\\", "C:\\Temp\\"}, {"", "\\"},         {"   ", "\\"},
      {" C:\\a", " C:\\a\\"},      {"C:\\a\t", "C:\\a\t\\"},     {"C:\\a　", "C:\\a　\\"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(addBackslash(input), expected) << input;
}

TEST(FileTitleOf, TakesTheLastComponentAfterTheDrive) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Program Files\\Editor\\edit.exe", "edit.exe"},
      {"C:\\boot.ini", "boot.ini"},
      {"C:\\a.txt", "a.txt"},
      {"C:\\Data\\Work\\", ""},
      {"C:\\Data\\", ""},
      {"C:\\", ""},
      {"ab", ""},
      {"", ""},
      {"C:\\表計算\\ソフト.exe", "ソフト.exe"},
      {"表表表x", "x"},  // the first three characters are skipped whole, not as bytes
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(fileTitleOf(input), expected) << input;
  EXPECT_EQ(folderOf("C:\\Program Files\\Editor\\edit.exe"), "C:\\Program Files\\Editor\\");
  EXPECT_EQ(folderOf("C:\\表\\ソ.lzh"), "C:\\表\\");
}

TEST(ChosenFolderResult, NothingIsNullAndFoldersEndInOneBackslash) {
  EXPECT_EQ(chosenFolderResult(""), "null");
  EXPECT_EQ(chosenFolderResult("C:\\Data"), "C:\\Data\\");
  EXPECT_EQ(chosenFolderResult("C:\\"), "C:\\");
}

TEST(FolderPrefixes, WalkFromTheDriveDownwards) {
  EXPECT_EQ(folderPrefixes("C:\\Data\\New\\Sub"),
            (std::vector<std::string>{"C:\\", "C:\\Data\\", "C:\\Data\\New\\", "C:\\Data\\New\\Sub\\"}));
  EXPECT_EQ(folderPrefixes("C:\\Data\\"), (std::vector<std::string>{"C:\\", "C:\\Data\\"}));
  EXPECT_EQ(folderPrefixes("\\\\server\\share\\a\\b"),
            (std::vector<std::string>{"\\\\server\\share\\", "\\\\server\\share\\a\\", "\\\\server\\share\\a\\b\\"}));
  EXPECT_EQ(folderPrefixes("\\\\server"), (std::vector<std::string>{"\\\\server\\"}));
}

namespace {

class FakeFolders : public FolderOperations {
 public:
  bool exists(const std::string& folder) override { return existing.count(folder) > 0; }
  bool create(const std::string& folder) override {
    created.push_back(folder);
    if (refused.count(folder)) return false;
    existing.insert(folder);
    return true;
  }
  std::set<std::string> existing;
  std::set<std::string> refused;
  std::vector<std::string> created;
};

}  // namespace

TEST(MakeFolder, CreatesEachMissingFolderFromTheTop) {
  FakeFolders folders;
  folders.existing = {"C:\\", "C:\\Data\\"};
  EXPECT_TRUE(makeFolder("C:\\Data\\New\\Sub", folders));
  EXPECT_EQ(folders.created, (std::vector<std::string>{"C:\\Data\\New\\", "C:\\Data\\New\\Sub\\"}));
}

TEST(MakeFolder, StopsAtTheFirstFolderThatCannotBeCreated) {
  FakeFolders folders;
  folders.existing = {"C:\\"};
  folders.refused = {"C:\\Data\\"};
  EXPECT_FALSE(makeFolder("C:\\Data\\New\\Sub", folders));
  EXPECT_EQ(folders.created, (std::vector<std::string>{"C:\\Data\\"}));
}

TEST(MakeFolder, ExistingFolderCreatesNothing) {
  FakeFolders folders;
  folders.existing = {"C:\\", "C:\\Data\\"};
  EXPECT_TRUE(makeFolder("C:\\Data\\", folders));
  EXPECT_TRUE(folders.created.empty());
}

TEST(LibraryFolders, NeverTheCurrentFolderNorRelativePathEntries) {
  const auto folders = libraryFolders("C:\\Program Files\\Tarvolin", "C:\\Windows\\system32", "C:\\Windows",
                                      ".;C:\\Tools\\;;bin;\"C:\\Quoted Dir\";c:\\windows\\SYSTEM32;\\\\srv\\share");
  EXPECT_EQ(folders, (std::vector<std::string>{"C:\\Program Files\\Tarvolin", "C:\\Windows\\system32", "C:\\Windows",
                                               "C:\\Tools", "C:\\Quoted Dir", "\\\\srv\\share"}));
}

TEST(LibraryFolders, DriveRootProgramFolderKeepsItsBackslash) {
  const auto folders = libraryFolders("D:\\", "C:\\Windows\\system32", "C:\\Windows", "");
  EXPECT_EQ(folders.front(), "D:\\");
}

TEST(QuotePath, QuotesPathsWithABlankOnceSoTheyStayWhole) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Program Files\\Editor\\edit.exe", "\"C:\\Program Files\\Editor\\edit.exe\""},
      {"C:\\Tools\\viewer.exe", "C:\\Tools\\viewer.exe"},
      {"\"C:\\Program Files\\a.exe\"", "\"C:\\Program Files\\a.exe\""},
      {"C:\\データ\\新しい 文書.txt", "\"C:\\データ\\新しい 文書.txt\""},
      {"C:\\a,b.txt", "C:\\a,b.txt"},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(quotePath(input), expected) << input;
}

TEST(ExplorerCommandLine, FoldersWithBlanksOrCommasAreQuotedWithoutAnEscapingBackslash) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Data\\Work\\", "explorer.exe C:\\Data\\Work\\"},
      {"C:\\", "explorer.exe C:\\"},
      {"C:\\Program Files\\Editor\\", "explorer.exe \"C:\\Program Files\\Editor\""},
      {"C:\\a,b\\", "explorer.exe \"C:\\a,b\""},
      {"C:\\マイ ドキュメント", "explorer.exe \"C:\\マイ ドキュメント\""},
  };
  for (const auto& [input, expected] : cases) EXPECT_EQ(explorerCommandLine(input), expected) << input;
}

TEST(IsShortcut, RecognisesLnkInAnyCase) {
  EXPECT_TRUE(isShortcut("C:\\a\\Editor.lnk"));
  EXPECT_TRUE(isShortcut("C:\\a\\EDITOR.LNK"));
  EXPECT_FALSE(isShortcut("C:\\a\\lnk.exe"));
  EXPECT_FALSE(isShortcut("lnk"));
}

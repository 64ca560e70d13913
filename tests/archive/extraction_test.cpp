#include "archive/extraction.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace {

using Calls = std::vector<std::string>;

class Extraction : public testing::Test {
 protected:
  void SetUp() override {
    state.lzh_tofolder = "D:\\x\\";
    state.lzh_makefolder = 1;
    state.lzh_openfolder = 1;
    state.lzh_killmode = 0;
    state.lhaAvailable = true;
    state.zipAvailable = true;
  }
  Calls run(const std::vector<std::string>& paths, int shift = 0) {
    host.calls.clear();
    extractArchives(state, host, paths, shift);
    return host.calls;
  }
  GlobalState state;
  FakeHost host;
};

TEST(ArchiveType, ByTheLastFourCharactersInAnyCase) {
  const std::pair<const char*, ArchiveType> cases[] = {
      {"a.lzh", ArchiveType::Lzh}, {"ARC.ZIP", ArchiveType::Zip}, {"x.Lzh", ArchiveType::Lzh},
      {"a.lha", ArchiveType::None}, {".zip", ArchiveType::Zip},   {"zip", ArchiveType::None},
      {"a.zip.txt", ArchiveType::None}, {"書庫.lzh", ArchiveType::Lzh}, {"", ArchiveType::None},
  };
  for (const auto& [name, type] : cases) EXPECT_EQ(archiveTypeOf(name), type) << name;
}

TEST(ArchiveType, CommandLinesQuotePathsWithBlanksOrCommas) {
  EXPECT_EQ(lzhCommandLine("C:\\a.lzh", "D:\\x\\"), " e C:\\a.lzh D:\\x\\");
  EXPECT_EQ(lzhCommandLine("C:\\my docs\\a.lzh", "D:\\o,p\\"), " e \"C:\\my docs\\a.lzh\" \"D:\\o,p\\\"");
  EXPECT_EQ(zipCommandLine("C:\\a b.zip", "D:\\x\\"), "-e \"C:\\a b.zip\" D:\\x\\");
}

TEST_F(Extraction, EachArchiveGoesToItsLibraryInAFolderOfItsOwnThenExplorer) {
  host.existingFolders = {"D:\\x\\b\\"};
  EXPECT_EQ(run({"C:\\in\\a.lzh", "C:\\in\\b.zip"}),
            (Calls{"exists:D:\\x\\a\\", "mkdir:D:\\x\\a\\", "lzh:C:\\in\\a.lzh|D:\\x\\a\\", "start:explorer.exe D:\\x\\a\\",
                   "exists:D:\\x\\b\\", "zip:C:\\in\\b.zip|D:\\x\\b\\", "start:explorer.exe D:\\x\\b\\"}));

  state.lzh_makefolder = 0;
  EXPECT_EQ(run({"C:\\in\\a.lzh", "C:\\in\\ARC.ZIP"}),
            (Calls{"lzh:C:\\in\\a.lzh|D:\\x\\", "start:explorer.exe D:\\x\\", "zip:C:\\in\\ARC.ZIP|D:\\x\\",
                   "start:explorer.exe D:\\x\\"}));

  state.lzh_makefolder = 1;
  state.lzh_openfolder = 0;
  host.existingFolders = {"D:\\x\\ARC\\"};
  EXPECT_EQ(run({"C:\\in\\ARC.ZIP"}), (Calls{"exists:D:\\x\\ARC\\", "zip:C:\\in\\ARC.ZIP|D:\\x\\ARC\\"}));
}

TEST_F(Extraction, ShiftDeletesTheGivenFilesInOneOperationAfterUnpacking) {
  state.lzh_openfolder = 0;
  state.lzh_makefolder = 0;
  EXPECT_EQ(run({"C:\\in\\a.lzh", "C:\\in\\note.txt"}, 1),
            (Calls{"lzh:C:\\in\\a.lzh|D:\\x\\", "recycle:C:\\in\\a.lzh|C:\\in\\note.txt"}));
  state.lzh_killmode = 1;
  EXPECT_EQ(run({"C:\\in\\a.lzh"}, 1), (Calls{"lzh:C:\\in\\a.lzh|D:\\x\\", "delete:C:\\in\\a.lzh"}));
  state.lzh_killmode = 2;
  EXPECT_EQ(run({"C:\\in\\a.lzh"}, 1), (Calls{"lzh:C:\\in\\a.lzh|D:\\x\\"}));
}

TEST_F(Extraction, OnlyCtrlShiftAndBothCountAmongTheModifiers) {
  state.lzh_openfolder = 0;
  state.lzh_makefolder = 0;
  for (int shift : {0, 4, 5, 6, 7}) EXPECT_EQ(run({"C:\\a.zip"}, shift), (Calls{"zip:C:\\a.zip|D:\\x\\"})) << shift;
  host.chosenFolder = "E:\\chosen\\";
  EXPECT_EQ(run({"C:\\a.zip"}, 2), (Calls{"browse", "zip:C:\\a.zip|E:\\chosen\\"}));
  EXPECT_EQ(run({"C:\\a.zip"}, 3), (Calls{"browse", "zip:C:\\a.zip|E:\\chosen\\", "recycle:C:\\a.zip"}));
}

TEST_F(Extraction, CancellingTheBrowserAsksForTheDefaultFolderOnceBeforeAllArchives) {
  state.lzh_openfolder = 0;
  state.lzh_makefolder = 0;
  const std::string question = "ask:規定のﾌｫﾙﾀﾞD:\\x\\\rに解凍しますよろしいですか？";
  EXPECT_EQ(run({"C:\\a.zip", "C:\\b.lzh"}, 2),
            (Calls{"browse", question, "zip:C:\\a.zip|D:\\x\\", "lzh:C:\\b.lzh|D:\\x\\"}));

  // No shows the browser again; here the user then picks a folder.
  struct Undecided : FakeHost {
    int browsed = 0;
    std::string browseForFolder() override { return ++browsed < 3 ? "null" : "E:\\later\\"; }
    bool askYesNo(std::string_view) override { return false; }
  } undecided;
  extractArchives(state, undecided, {"C:\\a.zip"}, 2);
  EXPECT_EQ(undecided.browsed, 3);
  EXPECT_EQ(undecided.calls, (Calls{"zip:C:\\a.zip|E:\\later\\"}));
}

TEST_F(Extraction, AnArchiveThatWasNotUnpackedIsNeverDeleted) {
  state.lzh_openfolder = 1;
  state.lhaAvailable = false;  // no library: its folder and Explorer still come, as the archive's place
  EXPECT_EQ(run({"C:\\a.lzh", "C:\\n.txt"}, 1),
            (Calls{"exists:D:\\x\\a\\", "mkdir:D:\\x\\a\\", "start:explorer.exe D:\\x\\a\\", "recycle:C:\\n.txt"}));

  state.lhaAvailable = true;
  host.extractSucceeds = false;  // the library reported a failure or the user cancelled
  EXPECT_EQ(run({"C:\\a.lzh"}, 1), (Calls{"exists:D:\\x\\a\\", "mkdir:D:\\x\\a\\", "lzh:C:\\a.lzh|D:\\x\\a\\",
                                         "rmdir:D:\\x\\a\\", "start:explorer.exe D:\\x\\a\\"}));

  host.extractSucceeds = true;
  host.makeFolderSucceeds = false;  // nowhere to unpack it: told, and the next archive goes on
  EXPECT_EQ(run({"C:\\a.lzh", "C:\\b.zip"}, 1),
            (Calls{"exists:D:\\x\\a\\", "mkdir:D:\\x\\a\\", "message:解凍先のフォルダを作成できませんでした。\r\nD:\\x\\a\\",
                   "exists:D:\\x\\b\\", "mkdir:D:\\x\\b\\", "message:解凍先のフォルダを作成できませんでした。\r\nD:\\x\\b\\"}));
}

// A library busy with another archive refuses this one: the folder made for it goes again if it is
// still empty, and only a folder made by this call, after the library was called.
TEST_F(Extraction, AFolderMadeForAnArchiveThatCameOutEmptyIsNotLeftBehind) {
  host.extractSucceeds = false;
  host.folderLeftEmpty = true;
  EXPECT_EQ(run({"C:\\a.lzh", "C:\\b.zip"}),
            (Calls{"exists:D:\\x\\a\\", "mkdir:D:\\x\\a\\", "lzh:C:\\a.lzh|D:\\x\\a\\", "rmdir:D:\\x\\a\\",
                   "exists:D:\\x\\b\\", "mkdir:D:\\x\\b\\", "zip:C:\\b.zip|D:\\x\\b\\", "rmdir:D:\\x\\b\\"}));

  host.existingFolders = {"D:\\x\\a\\"};  // the user's own folder stays, empty or not
  EXPECT_EQ(run({"C:\\a.lzh"}),
            (Calls{"exists:D:\\x\\a\\", "lzh:C:\\a.lzh|D:\\x\\a\\", "start:explorer.exe D:\\x\\a\\"}));

  host.existingFolders.clear();
  state.lzh_makefolder = 0;  // the destination itself was not made here
  EXPECT_EQ(run({"C:\\a.lzh"}), (Calls{"lzh:C:\\a.lzh|D:\\x\\", "start:explorer.exe D:\\x\\"}));

  state.lzh_makefolder = 1;
  host.extractSucceeds = true;  // an archive with no members came out whole: its folder is its result
  EXPECT_EQ(run({"C:\\a.lzh"}), (Calls{"exists:D:\\x\\a\\", "mkdir:D:\\x\\a\\", "lzh:C:\\a.lzh|D:\\x\\a\\",
                                      "start:explorer.exe D:\\x\\a\\"}));
}

TEST_F(Extraction, ExplorerGetsTheFolderQuotedWhenItHoldsABlankOrAComma) {
  state.lzh_makefolder = 1;
  EXPECT_EQ(run({"C:\\in\\a,b.zip"}), (Calls{"exists:D:\\x\\a,b\\", "mkdir:D:\\x\\a,b\\", "zip:C:\\in\\a,b.zip|D:\\x\\a,b\\",
                                              "start:explorer.exe \"D:\\x\\a,b\""}));
  state.lzh_makefolder = 0;
  state.lzh_tofolder = "D:\\my files\\";
  EXPECT_EQ(run({"C:\\in\\a.lzh"}), (Calls{"lzh:C:\\in\\a.lzh|D:\\my files\\", "start:explorer.exe \"D:\\my files\""}));
}

TEST_F(Extraction, AnEmptyDestinationIsToldAndKeepsEveryFile) {
  state.lzh_tofolder = "";
  const std::string told = "message:解凍先のフォルダが設定されていません。";
  for (int makeFolder : {0, 1}) {
    state.lzh_makefolder = makeFolder;
    EXPECT_EQ(run({"C:\\in\\a.lzh", "C:\\in\\b.zip", "C:\\in\\n.txt"}, 1), (Calls{told})) << makeFolder;
  }
  // The default accepted after a cancelled browser is empty too.
  EXPECT_EQ(run({"C:\\in\\a.lzh"}, 3), (Calls{"browse", "ask:規定のﾌｫﾙﾀﾞ\rに解凍しますよろしいですか？", told}));
}

}  // namespace

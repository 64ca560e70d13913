#include "panel/panel_commands.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/fake_store.h"

namespace {

class Commands : public testing::Test {
 protected:
  void SetUp() override {
    state.isOpen = true;
    state.slot(1) = Slot{"C:\\Program Files\\Editor\\edit.exe", 0, "Editor", "C:\\Program Files\\Editor\\edit.exe",
                         kApplication};
    state.slot(2) = Slot{"C:\\Data\\Work Files\\", 3, "Work", "shell32.dll", kFolder};
    state.slot(3) = Slot{"C:\\Data\\memo.txt", 0, "Memo", "C:\\Windows\\notepad.exe", kDocument};
    state.slot(4) = Slot{"C:\\Users\\Public\\Desktop\\Editor.lnk", 0, "Link", " ", kApplication};
    state.slot(5) = Slot{"C:\\Tools\\viewer.exe", 0, "Viewer", " ", kApplication};
    state.slot(9) = Slot{"C:\\Tools\\odd.exe", 0, "", " ", 7};
  }
  void press(int code, int button = kLeftButton, float top = 300) {
    state.hitCode = code;
    runPress(state, store, host, Press{button, 450, 90, top});
  }
  GlobalState state;
  FakeStore store;
  FakeHost host;
};

}  // namespace

TEST_F(Commands, PressedFrameOnLeftPressesOnZonesAndRightPressesOnSlotsOnly) {
  EXPECT_FALSE(pressDrawsFrame(kLeftButton, 0));
  EXPECT_TRUE(pressDrawsFrame(kLeftButton, 21));
  EXPECT_TRUE(pressDrawsFrame(kRightButton, 10));
  for (int code : {0, 21, 22, 23, 24, 40, 50, 60, 70}) EXPECT_FALSE(pressDrawsFrame(kRightButton, code)) << code;
  EXPECT_FALSE(pressDrawsFrame(kMiddleButton, 1));
}

TEST_F(Commands, SlotsStartByTheirKindWithWholePaths) {
  press(1);
  press(2);
  press(3);
  press(4);
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "start:\"C:\\Program Files\\Editor\\edit.exe\"",
                            "startMin:explorer.exe \"C:\\Data\\Work Files\"",
                            "shell:C:\\Data\\memo.txt||C:\\Tarvolin",
                            "shell:C:\\Users\\Public\\Desktop\\Editor.lnk||C:\\Tarvolin",
                        }));
}

TEST_F(Commands, EmptySlotUnknownKindAndFailuresAnswerAsTheUserNeeds) {
  press(7);
  press(9);  // a hand-edited kind: nothing
  host.shellSucceeds = false;
  press(3);
  host.startSucceeds = false;
  press(1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "message:右クリックで、ソフトを登録してください",
                            "shell:C:\\Data\\memo.txt||C:\\Tarvolin",
                            "message:関連づけされたプログラムを見つけることができませんでした。",
                            "start:\"C:\\Program Files\\Editor\\edit.exe\"",
                            "message:起動できませんでした。\r\nC:\\Program Files\\Editor\\edit.exe",
                        }));
}

TEST_F(Commands, DocumentGoneSinceItWasRegisteredIsReportedAsNotStartedNotAsMissingAssociation) {
  host.shellSucceeds = false;
  host.missingFiles = {"C:\\Data\\memo.txt"};
  press(3);
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "shell:C:\\Data\\memo.txt||C:\\Tarvolin",
                            "message:起動できませんでした。\r\nC:\\Data\\memo.txt",
                        }));
}

TEST_F(Commands, RightPressOnASlotRemembersItAndPopsUpTheMenuEvenWhenEmpty) {
  press(8, kRightButton);
  EXPECT_EQ(state.selectedSlot, 8);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"slotMenu"}));
  press(50, kRightButton);
  press(1, kMiddleButton);
  EXPECT_EQ(state.selectedSlot, 8);
  EXPECT_EQ(host.calls.size(), 1u);
}

TEST_F(Commands, DocumentFolderClosesThePanelAndOpensTheExpandedFolder) {
  state.docfolder = "%USERPROFILE%\\Documents";
  press(22);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"close", "start:explorer.exe C:\\Users\\太郎\\Documents"}));
}

TEST_F(Commands, ExtractionFolderIsStoredOnlyWhenChosen) {
  state.lzh_tofolder = "C:\\Tarvolin\\";
  press(23);
  EXPECT_EQ(state.lzh_tofolder, "C:\\Tarvolin\\");
  EXPECT_TRUE(store.writes.empty());
  host.chosenFolder = "D:\\解凍先\\";
  press(23);
  EXPECT_EQ(state.lzh_tofolder, "D:\\解凍先\\");
  EXPECT_EQ(store.values["lzh_tofolder"], "D:\\解凍先\\");
}

// The pointer stays on the button: its tool tip tells the new value at once.
TEST_F(Commands, MakeFolderToggleFlipsPaintsStoresAndRetellsItsToolTip) {
  const std::pair<int, int> cases[] = {{1, 0}, {0, 1}, {2, 1}, {-5, 1}};
  for (auto [before, after] : cases) {
    state.lzh_makefolder = before;
    host.calls.clear();
    press(24);
    EXPECT_EQ(state.lzh_makefolder, after) << before;
    EXPECT_EQ(store.values["lzh_makefolder"], std::to_string(after));
    EXPECT_EQ(host.calls, (std::vector<std::string>{after ? "indicator:on" : "indicator:off",
                                                    after ? "tip:解凍時ににフォルダを作ります。"
                                                          : "tip:解凍時ににフォルダを作りません。"}));
  }
}

TEST_F(Commands, ExitStoresTheCurrentTopAndDragStartsAtTheGrabPoint) {
  press(70);
  press(60, kLeftButton, 4815);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"drag:450,90", "exit"}));
  EXPECT_EQ(store.values["windowtop"], "4815");
}

TEST_F(Commands, SettingsButtonClosesThePanelBeforeShowingTheDialogAndWritesNothing) {
  press(21);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"close", "settings"}));
  EXPECT_TRUE(store.writes.empty());
  host.calls.clear();
  press(21, kRightButton);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Commands, ClipAssistButtonPopsUpItsMenuOnALeftPressOnly) {
  press(40);
  EXPECT_EQ(host.calls, std::vector<std::string>{"clipMenu"});
  host.calls.clear();
  press(40, kRightButton);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Commands, DropOnAnApplicationStartsItOncePerFileWhenTheUserSaysYes) {
  state.hitCode = 5;
  dropFiles(state, host, {"C:\\Data\\a b.txt", "C:\\データ\\表.txt", "C:\\c.txt"}, 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "ask:複数のファイルが選択されています。すべて開きますか？",
                            "startMin:C:\\Tools\\viewer.exe \"C:\\Data\\a b.txt\"",
                            "startMin:C:\\Tools\\viewer.exe C:\\データ\\表.txt",
                            "startMin:C:\\Tools\\viewer.exe C:\\c.txt",
                        }));
  host.calls.clear();
  host.answerYes = false;
  dropFiles(state, host, {"C:\\x.txt", "C:\\y.txt"}, 0);
  EXPECT_EQ(host.calls.back(), "startMin:C:\\Tools\\viewer.exe C:\\x.txt");
  EXPECT_EQ(host.calls.size(), 2u);
}

TEST_F(Commands, SingleFileDropAsksNothingAndShortcutsGetTheFileThroughTheShell) {
  state.hitCode = 1;
  dropFiles(state, host, {"C:\\Data\\a.txt"}, 0);
  state.hitCode = 4;
  dropFiles(state, host, {"C:\\Data\\b c.txt"}, 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{
                            "startMin:\"C:\\Program Files\\Editor\\edit.exe\" C:\\Data\\a.txt",
                            "shell:C:\\Users\\Public\\Desktop\\Editor.lnk|\"C:\\Data\\b c.txt\"|C:\\Tarvolin",
                        }));
}

TEST_F(Commands, DropsOnEmptySlotsToolsOrWithoutFilesDoNothingAndFoldersOpen) {
  for (int code : {0, 7, 21, 24, 40, 60, 70}) {
    state.hitCode = code;
    dropFiles(state, host, {"C:\\a.txt", "C:\\b.txt"}, 0);
  }
  state.hitCode = 1;
  dropFiles(state, host, {}, 0);
  EXPECT_TRUE(host.calls.empty());
  state.hitCode = 2;
  dropFiles(state, host, {"C:\\a.txt", "C:\\b.txt"}, 0);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"startMin:explorer.exe \"C:\\Data\\Work Files\""}));
}

TEST(DropModifiers, TheDropsOwnKeysCountAndTheKeysNowOnlyWhenItCarriesNone) {
  EXPECT_EQ(modifierBits(false, false, false), 0);
  EXPECT_EQ(modifierBits(true, false, false), 1);
  EXPECT_EQ(modifierBits(false, true, false), 2);
  EXPECT_EQ(modifierBits(true, true, true), 7);
  const struct {
    int carried, now, expected;
  } cases[] = {
      {0, 0, 0},
      {1, 0, 1},
      {0, 1, 1},  // a drag source that reports no keys: Shift as held now
      {0, 2, 2},
      {2, 1, 2},  // the drop says Ctrl: a Shift pressed since does not delete anything
      {1, 3, 1},
      {5, 0, 5},
  };
  for (const auto& c : cases) EXPECT_EQ(dropModifiers(c.carried, c.now), c.expected) << c.carried << "," << c.now;
}

TEST_F(Commands, ArchiveButtonExtractsOnlyAChosenArchiveWithThePressModifiers) {
  state.lzh_tofolder = "D:\\x\\";
  state.lzh_makefolder = 0;
  state.lzh_openfolder = 0;
  state.zipAvailable = true;
  host.chosenFolder = "E:\\y\\";
  const auto pressArchive = [&](int shift) {
    host.calls.clear();
    state.hitCode = 50;  // the archive button
    runPress(state, store, host, Press{kLeftButton, 450, 90, 300, shift});
    return host.calls;
  };
  EXPECT_EQ(pressArchive(3), (std::vector<std::string>{"openArchive"}));  // cancelled
  host.chosenArchive = "C:\\notes.txt";
  EXPECT_EQ(pressArchive(3), (std::vector<std::string>{"openArchive"}));  // no question, no deletion
  host.chosenArchive = "C:\\in\\a b.zip";
  EXPECT_EQ(pressArchive(2), (std::vector<std::string>{"openArchive", "browse", "zip:C:\\in\\a b.zip|E:\\y\\"}));
  host.calls.clear();
  runPress(state, store, host, Press{kRightButton, 450, 90, 300, 0});
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Commands, DropOnTheArchiveButtonExtractsEveryDroppedPath) {
  state.lzh_tofolder = "D:\\x\\";
  state.lzh_makefolder = 0;
  state.lzh_openfolder = 0;
  state.lhaAvailable = true;
  state.hitCode = 50;  // the archive button
  dropFiles(state, host, {"C:\\a.lzh", "C:\\t.txt"}, 1);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"lzh:C:\\a.lzh|D:\\x\\", "recycle:C:\\a.lzh|C:\\t.txt"}));
  host.calls.clear();
  dropFiles(state, host, {}, 3);  // dragged text: nothing to ask, unpack or delete
  EXPECT_TRUE(host.calls.empty());
}

// The answer to a drag source, out of the effects it allows (copy 1, move 2, link 4).
TEST(DropEffect, CopyWhenAllowedElseLinkAndNeverMove) {
  const std::pair<int, int> cases[] = {{1, 1}, {3, 1}, {7, 1}, {5, 1}, {4, 4}, {6, 4}, {2, 0}, {0, 0}};
  for (const auto& [allowed, answer] : cases) EXPECT_EQ(readOnlyDropEffect(allowed), answer) << allowed;
}

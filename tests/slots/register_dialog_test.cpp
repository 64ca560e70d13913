#include "slots/register_dialog.h"

#include <gtest/gtest.h>

#include <functional>

#include "slots/fake_register_platform.h"
#include "support/fake_store.h"

namespace {

using Calls = std::vector<std::string>;
const std::string kFallbackMessage = "message:アイコンが存在しません。shell32.dll からアイコンを抽出します";

class RegisterDialogTest : public testing::Test {
 protected:
  RegisterDialogTest() {
    platform.dialog = &dialog;
    state.selectedSlot = 4;
  }

  // Opens the dialog on slot 4 holding the given record.
  void openOn(const Slot& slot) {
    state.slot(4) = slot;
    dialog.load();
  }

  void choose(const std::string& path, int icons) {
    platform.existing.insert(path);
    if (icons > 0) platform.icons[path] = icons;
    platform.chosenFiles.push_back(path);
  }

  void expectPicker(bool shown) {
    EXPECT_EQ(dialog.frame1Visible, shown);
    EXPECT_EQ(dialog.command3Enabled, shown);
    EXPECT_EQ(dialog.command1Enabled, shown);
  }

  GlobalState state;
  FakeStore store;
  FakeRegisterPlatform platform;
  RegisterDialog dialog{state, store, platform};
};

}  // namespace

TEST(DisplayTextRule, LosesTheLastFourCharactersOrShortNamesTheirExtension) {
  const std::pair<std::string, std::string> cases[] = {
      {"edit.exe", "edit"},   {"README", "RE"},     {"abcd", ""},           {"a.c", "a"},
      {"ab", "ab"},           {".c", ".c"},         {"", ""},               {"メモ帳.exe", "メモ帳"},
      {"日本語文書", "日"},   {"新規.txt", "新規"}, {"archive.tar.gz", "archive.ta"},
  };
  for (const auto& [name, proposal] : cases) EXPECT_EQ(proposedDisplayText(name), proposal) << name;
}

TEST(DisplayTextRule, FindExecutableResultClasses) {
  const std::pair<std::intptr_t, AssociationClass> cases[] = {
      {33, AssociationClass::Found},           {4000, AssociationClass::Found},
      {0, AssociationClass::NoIconCandidate},  {2, AssociationClass::NoIconCandidate},
      {3, AssociationClass::NoIconCandidate},  {11, AssociationClass::NoIconCandidate},
      {31, AssociationClass::NotAssociated},   {32, AssociationClass::NotAssociated},
      {1, AssociationClass::NotAssociated},    {5, AssociationClass::NotAssociated},
      {-1, AssociationClass::NotAssociated},
  };
  for (const auto& [code, expected] : cases) EXPECT_EQ(classify(code), expected) << code;
}

TEST_F(RegisterDialogTest, EmptyOrUnknownKindOpensAsAnEmptyApplicationWithNothingToPress) {
  for (const std::int32_t kind : {0, 4, -1, 99}) {
    Slot slot;
    slot.kubetu = kind;
    openOn(slot);
    EXPECT_EQ(dialog.option, 0) << kind;
    EXPECT_EQ(dialog.lastKind(), 0) << kind;
    EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{})) << kind;
    expectPicker(false);
  }
  EXPECT_TRUE(platform.calls.empty());
}

TEST_F(RegisterDialogTest, RegisteredSlotOpensWithItsKindFieldsAndIcon) {
  openOn(Slot{"C:\\Data\\", 3, "C:\\Data\\", "shell32.dll", kFolder});
  EXPECT_EQ(dialog.option, 1);
  EXPECT_EQ(dialog.lastKind(), 1);
  EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{"C:\\Data\\", "shell32.dll", "C:\\Data\\"}));
  EXPECT_EQ(dialog.Label2, "184");
  expectPicker(true);
  EXPECT_EQ(dialog.selectedIcon(), 3);
  EXPECT_TRUE(dialog.strip().markerVisible());
  EXPECT_EQ(platform.calls, (Calls{"draw:shell32.dll:184:ok-off"}));

  // OK at once keeps everything, icon 3 included.
  dialog.command1Click();
  const std::vector<std::pair<std::string, std::string>> written{{"file_name4", "C:\\Data\\"},
                                                                {"icon_no4", "3"},
                                                                {"help_Text4", "C:\\Data\\"},
                                                                {"loadIcon_Name4", "shell32.dll"},
                                                                {"kubetu4", "2"}};
  EXPECT_EQ(store.writes, written);
}

TEST_F(RegisterDialogTest, StoredIconIndexIsScrolledIntoViewOrResetWhenTheFileLacksIt) {
  struct Case {
    std::int32_t stored;
    int position;
    std::int32_t selected;
    int markerLeft;
  };
  platform.icons["C:\\Tools\\twenty.exe"] = 20;
  for (const Case c : {Case{10, 3, 10, 370}, Case{20, 0, 0, 0}, Case{0, 0, 0, 0}, Case{7, 0, 7, 259}}) {
    RegisterDialog fresh{state, store, platform};
    state.slot(4) = Slot{"C:\\Tools\\twenty.exe", c.stored, "twenty", "C:\\Tools\\twenty.exe", kApplication};
    fresh.load();
    EXPECT_EQ(fresh.strip().position(), c.position) << c.stored;
    EXPECT_EQ(fresh.selectedIcon(), c.selected) << c.stored;
    EXPECT_EQ(fresh.strip().markerLeft(), c.markerLeft) << c.stored;
    EXPECT_TRUE(fresh.strip().markerVisible()) << c.stored;
    // The reset reaches the slot in memory, never the store.
    EXPECT_EQ(state.slot(4).icon_no, c.selected) << c.stored;
  }
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(RegisterDialogTest, StoredIconSourceWithoutIconsFallsBackToShell32AndCountsIt) {
  openOn(Slot{"C:\\Tools\\bare.exe", 2, "bare", "C:\\Tools\\bare.exe", kApplication});
  EXPECT_EQ(platform.calls, (Calls{kFallbackMessage, "draw:shell32.dll:184:ok-off"}));
  EXPECT_EQ(dialog.Text1[1], "shell32.dll");
  EXPECT_EQ(dialog.Label2, "184");
  EXPECT_EQ(state.slot(4).icon_no, 2);
  EXPECT_EQ(dialog.selectedIcon(), 2);
}

TEST_F(RegisterDialogTest, NoIconEvenInShell32GivesAnEmptyStripAndStillRegisters) {
  platform.icons.clear();
  openOn(Slot{});
  choose("C:\\Tools\\bare.exe", 0);
  dialog.command2Click();
  EXPECT_EQ(platform.calls, (Calls{"open:EXE Files(*.EXE)|*.exe|LNK Files(*.LNK)|*.Lnk|", kFallbackMessage,
                                   "draw:shell32.dll:0:ok-off"}));
  EXPECT_EQ(dialog.Text1[1], "shell32.dll");
  EXPECT_EQ(dialog.Label2, "0");
  EXPECT_EQ(dialog.strip().width(), 0);
  EXPECT_FALSE(dialog.strip().scrollEnabled());
  EXPECT_EQ(dialog.selectedIcon(), 0);
  dialog.picture3MouseDown(true, 10);
  EXPECT_EQ(dialog.selectedIcon(), 0);
  dialog.command1Click();
  EXPECT_EQ(state.slot(4), (Slot{"C:\\Tools\\bare.exe", 0, "bare", "shell32.dll", kApplication}));
}

TEST_F(RegisterDialogTest, ApplicationTargetFillsTheFieldsAndListsItsIcons) {
  openOn(Slot{});
  choose("C:\\Tools\\edit.exe", 5);
  dialog.command2Click();
  EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{"C:\\Tools\\edit.exe", "C:\\Tools\\edit.exe", "edit"}));
  EXPECT_EQ(dialog.Label2, "5");
  EXPECT_EQ(dialog.selectedIcon(), 0);
  EXPECT_TRUE(dialog.strip().markerVisible());
  expectPicker(true);
  EXPECT_EQ(platform.calls, (Calls{"open:EXE Files(*.EXE)|*.exe|LNK Files(*.LNK)|*.Lnk|",
                                   "draw:C:\\Tools\\edit.exe:5:ok-off"}));
}

TEST_F(RegisterDialogTest, ShortcutWithoutIconsGetsShell32AndItsFirstIcon) {
  openOn(Slot{});
  choose("C:\\Links\\Tool.LNK", 0);
  dialog.command2Click();
  EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{"C:\\Links\\Tool.LNK", "shell32.dll", "Tool"}));
  EXPECT_EQ(dialog.selectedIcon(), 0);
  EXPECT_EQ(platform.calls[1], kFallbackMessage);
  expectPicker(true);
}

TEST_F(RegisterDialogTest, ApplicationTargetRefusals) {
  platform.icons["C:\\Old\\old.exe"] = 4;
  openOn(Slot{"C:\\Old\\old.exe", 1, "old", "C:\\Old\\old.exe", kApplication});
  // Cancelled: nothing at all.
  dialog.command2Click();
  // Not a program or shortcut: the two texts joined by a carriage return, nothing changes.
  choose("C:\\Tools\\notes.txt", 0);
  dialog.command2Click();
  EXPECT_EQ(dialog.Text1[0], "C:\\Old\\old.exe");
  EXPECT_TRUE(dialog.command1Enabled);
  // Gone by the time it was chosen: the target is emptied and cannot be stored.
  platform.chosenFiles.push_back("C:\\Tools\\gone.exe");
  dialog.command2Click();
  const std::string open = "open:EXE Files(*.EXE)|*.exe|LNK Files(*.LNK)|*.Lnk|";
  EXPECT_EQ(platform.calls,
            (Calls{"draw:C:\\Old\\old.exe:4:ok-off", open, open,
                   "message:有効なファイルが設定されていません\rEXEファイル、LNKファイル以外が選択されている可能性があります",
                   open, "message:有効なファイルが設定されていません"}));
  EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{"", "C:\\Old\\old.exe", "old"}));
  EXPECT_FALSE(dialog.command1Enabled);
  dialog.command1Click();
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(RegisterDialogTest, FolderTargetTakesTheFolderAndIconThreeOfShell32) {
  openOn(Slot{});
  dialog.option1Click(1);
  dialog.command2Click();  // cancelled browser
  EXPECT_EQ(platform.calls, (Calls{"browse"}));
  expectPicker(false);

  platform.chosenFolder = "C:\\Data\\";
  dialog.command2Click();
  EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{"C:\\Data\\", "shell32.dll", "C:\\Data\\"}));
  EXPECT_EQ(dialog.Label2, "184");
  EXPECT_EQ(dialog.selectedIcon(), 3);
  EXPECT_EQ(dialog.strip().markerLeft(), 111);
  EXPECT_TRUE(dialog.strip().markerVisible());
  EXPECT_EQ(dialog.strip().position(), 0);
  expectPicker(true);
}

TEST_F(RegisterDialogTest, FileTargetTakesItsIconFromTheAssociatedProgramByResultClass) {
  struct Case {
    std::intptr_t code;
    std::string program;
    std::string iconSource;
    bool fallbackMessage;
  };
  const Case cases[] = {
      {42, "C:\\Windows\\notepad.exe", "C:\\Windows\\notepad.exe", false},
      {0, "", "shell32.dll", true},
      {2, "", "shell32.dll", true},
      {3, "", "shell32.dll", true},
      {11, "", "shell32.dll", true},
  };
  platform.icons["C:\\Windows\\notepad.exe"] = 3;
  for (const auto& c : cases) {
    RegisterDialog fresh{state, store, platform};
    state.slot(4) = Slot{};
    fresh.load();
    fresh.option1Click(2);
    platform.calls.clear();
    platform.association = {c.code, c.program};
    choose("C:\\Docs\\README", 0);
    fresh.command2Click();
    EXPECT_EQ(platform.calls[0], "open:ALL Files(*.*)|*.*|");
    EXPECT_EQ(platform.calls[1], "find:C:\\Docs\\README");
    EXPECT_EQ(platform.calls[2] == kFallbackMessage, c.fallbackMessage) << c.code;
    EXPECT_EQ(fresh.Text1, (std::array<std::string, 3>{"C:\\Docs\\README", c.iconSource, "RE"})) << c.code;
    EXPECT_TRUE(fresh.command1Enabled) << c.code;
  }
}

TEST_F(RegisterDialogTest, FileWithoutAssociationOrGoneChangesNothingButTheMessage) {
  openOn(Slot{"C:\\Docs\\a.txt", 0, "a", "C:\\Windows\\notepad.exe", kDocument});
  const auto before = dialog.Text1;
  for (const std::intptr_t code : {31, 32, 5}) {
    platform.calls.clear();
    platform.association = {code, ""};
    choose("C:\\Docs\\data.xyz", 0);
    dialog.command2Click();
    EXPECT_EQ(platform.calls.back(),
              "message:設定されたﾌｧｲﾙは、関連づけの設定されていません。\rエクスプローラで、設定してから再度、登録してください。");
    EXPECT_EQ(dialog.Text1, before) << code;
  }
  platform.chosenFiles.push_back("C:\\Docs\\gone.txt");
  dialog.command2Click();
  EXPECT_EQ(platform.calls.back(), "message:有効なファイルが設定されていません");
  EXPECT_EQ(dialog.Text1[0], "");
}

TEST_F(RegisterDialogTest, KindChangeEmptiesEverythingOnlyWhenTheKindDiffers) {
  openOn(Slot{});
  choose("C:\\Tools\\edit.exe", 5);
  dialog.command2Click();
  dialog.picture3MouseDown(true, 80);
  ASSERT_EQ(dialog.selectedIcon(), 2);

  dialog.option1Click(0);  // the kind already selected
  EXPECT_EQ(dialog.Text1[0], "C:\\Tools\\edit.exe");
  EXPECT_EQ(dialog.selectedIcon(), 2);
  expectPicker(true);

  dialog.option1Click(2);
  EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{}));
  EXPECT_EQ(dialog.Label2, "");
  EXPECT_EQ(dialog.selectedIcon(), 0);
  EXPECT_EQ(dialog.lastKind(), 2);
  expectPicker(false);
}

TEST_F(RegisterDialogTest, IconSourceRefusalsEmptyTheFieldAndKeepTheStrip) {
  platform.icons["C:\\Tools\\edit.exe"] = 5;
  openOn(Slot{"C:\\Tools\\edit.exe", 1, "edit", "C:\\Tools\\edit.exe", kApplication});
  platform.calls.clear();
  choose("C:\\Docs\\notes.txt", 0);
  dialog.command3Click();
  EXPECT_EQ(platform.calls,
            (Calls{"open:EXE Files(*.EXE)|*.exe|DLL Files(*.DLL)|*.dll|",
                   "message:有効なファイルが設定されていません\rEXEファイル、DLLファイル以外が選択されている可能性があります"}));
  EXPECT_EQ(dialog.Text1[1], "");
  EXPECT_EQ(dialog.strip().iconCount(), 5);
  EXPECT_EQ(dialog.selectedIcon(), 1);
  EXPECT_FALSE(dialog.command1Enabled);

  platform.calls.clear();
  platform.chosenFiles.push_back("C:\\Tools\\gone.dll");
  dialog.command3Click();
  EXPECT_EQ(platform.calls.back(), "message:有効なファイルが設定されていません");
  EXPECT_EQ(dialog.Text1[1], "");

  // A good library lists from the start, first icon marked, and OK is back.
  choose("C:\\Tools\\Icons.DLL", 30);
  dialog.hScroll2Change(9);
  dialog.command3Click();
  EXPECT_EQ(dialog.Text1[1], "C:\\Tools\\Icons.DLL");
  EXPECT_EQ(dialog.Label2, "30");
  EXPECT_EQ(dialog.strip().position(), 0);
  EXPECT_EQ(dialog.selectedIcon(), 0);
  EXPECT_TRUE(dialog.strip().markerVisible());
  EXPECT_TRUE(dialog.command1Enabled);
}

// A chooser's answer is dropped when the dialog was closed, or switched to another kind of
// target, while the chooser was open: no folder is ever stored as an application.
TEST_F(RegisterDialogTest, ChooserAnswerIsDroppedWhenTheDialogClosedOrChangedKindMeanwhile) {
  struct Case {
    const char* what;
    int kindBefore;
    std::function<void(RegisterDialog&)> meanwhile;
    int kindAfter;
  };
  const Case cases[] = {
      {"folder, then cancelled", 1, [](RegisterDialog& d) { d.command4Click(); }, 1},
      {"folder, then application", 1, [](RegisterDialog& d) { d.option1Click(0); }, 0},
      {"application, then cancelled", 0, [](RegisterDialog& d) { d.command4Click(); }, 0},
      {"application, then file", 0, [](RegisterDialog& d) { d.option1Click(2); }, 2},
      {"file, then folder", 2, [](RegisterDialog& d) { d.option1Click(1); }, 1},
  };
  for (const Case& c : cases) {
    platform = FakeRegisterPlatform{};
    platform.dialog = &dialog;
    openOn(Slot{});
    dialog.option1Click(c.kindBefore);
    platform.chosenFolder = "C:\\Data\\";
    choose("C:\\Tools\\edit.exe", 5);
    platform.existing.insert("C:\\Data\\");
    platform.whileChoosing = [&] { c.meanwhile(dialog); };
    dialog.command2Click();
    EXPECT_EQ(dialog.option, c.kindAfter) << c.what;
    EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{})) << c.what;
    expectPicker(false);
    dialog.command1Click();
    EXPECT_TRUE(store.writes.empty()) << c.what;
    EXPECT_EQ(state.slot(4), Slot{}) << c.what;
  }
}

TEST_F(RegisterDialogTest, IconSourceAnswerIsDroppedWhenTheTargetWentMeanwhile) {
  platform.icons["C:\\Tools\\edit.exe"] = 5;
  openOn(Slot{"C:\\Tools\\edit.exe", 1, "edit", "C:\\Tools\\edit.exe", kApplication});
  choose("C:\\Tools\\Icons.DLL", 30);
  // Another kind empties the target; the icon source chosen for the old one must not return.
  platform.whileChoosing = [&] { dialog.option1Click(1); };
  dialog.command3Click();
  EXPECT_EQ(dialog.Text1, (std::array<std::string, 3>{}));
  expectPicker(false);

  dialog.option1Click(0);
  openOn(Slot{"C:\\Tools\\edit.exe", 1, "edit", "C:\\Tools\\edit.exe", kApplication});
  choose("C:\\Tools\\Icons.DLL", 30);
  platform.whileChoosing = [&] { dialog.command4Click(); };
  dialog.command3Click();
  EXPECT_EQ(dialog.Text1[1], "C:\\Tools\\edit.exe");
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(RegisterDialogTest, NewTargetListsFromTheStartWithTheMarkerShown) {
  openOn(Slot{});
  choose("C:\\Tools\\many.exe", 40);
  dialog.command2Click();
  dialog.hScroll2Change(20);
  choose("C:\\Tools\\more.exe", 30);
  dialog.command2Click();
  EXPECT_EQ(dialog.strip().position(), 0);
  EXPECT_EQ(dialog.selectedIcon(), 0);
  EXPECT_TRUE(dialog.strip().markerVisible());
}

TEST_F(RegisterDialogTest, OkWritesTheFiveKeysInOrderRedrawsAndUnloads) {
  platform.icons["C:\\Tools\\icons.dll"] = 9;
  openOn(Slot{"C:\\Docs\\plan.txt", 8, "plan", "C:\\Tools\\icons.dll", kDocument});
  platform.calls.clear();
  dialog.Text1[2] = "計画";
  dialog.command1Click();
  const std::vector<std::pair<std::string, std::string>> written{{"file_name4", "C:\\Docs\\plan.txt"},
                                                                {"icon_no4", "8"},
                                                                {"help_Text4", "計画"},
                                                                {"loadIcon_Name4", "C:\\Tools\\icons.dll"},
                                                                {"kubetu4", "3"}};
  EXPECT_EQ(store.writes, written);
  EXPECT_EQ(state.slot(4), (Slot{"C:\\Docs\\plan.txt", 8, "計画", "C:\\Tools\\icons.dll", kDocument}));
  EXPECT_EQ(platform.calls, (Calls{"showIcon", "enablePanel", "close"}));
}

TEST_F(RegisterDialogTest, ScrolledAwaySelectionIsStillWhatOkStores) {
  openOn(Slot{});
  choose("C:\\Tools\\many.exe", 20);
  dialog.command2Click();
  dialog.picture3MouseDown(true, 5 * 37);
  dialog.picture3MouseDown(false, 0);  // a right press changes nothing
  dialog.hScroll2Change(12);
  EXPECT_FALSE(dialog.strip().markerVisible());
  dialog.command1Click();
  EXPECT_EQ(state.slot(4).icon_no, 5);
  EXPECT_EQ(store.values.at("icon_no4"), "5");
}

TEST_F(RegisterDialogTest, CancelWritesNothingAndEnablesThePanel) {
  const Slot registered{"C:\\Tools\\edit.exe", 0, "edit", "C:\\Tools\\edit.exe", kApplication};
  platform.icons["C:\\Tools\\edit.exe"] = 5;
  openOn(registered);
  choose("C:\\Tools\\other.exe", 3);
  dialog.command2Click();
  platform.calls.clear();
  dialog.command4Click();
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(state.slot(4), registered);
  EXPECT_EQ(platform.calls, (Calls{"enablePanel", "close"}));
}

TEST_F(RegisterDialogTest, OkDoesNothingWhileDisabled) {
  openOn(Slot{});
  dialog.command1Click();
  EXPECT_TRUE(store.writes.empty());
  EXPECT_TRUE(platform.calls.empty());
  EXPECT_EQ(state.slot(4), Slot{});
}

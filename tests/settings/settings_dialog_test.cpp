#include "settings/settings_dialog.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>

#include "support/fake_store.h"

namespace {

using Writes = std::vector<std::pair<std::string, std::string>>;

class FakeSettingsPlatform : public SettingsPlatform {
 public:
  std::string browseForFolder() override {
    calls.push_back("browse");
    if (whileBrowsing) whileBrowsing();
    if (folders.empty()) return "null";
    std::string folder = folders.front();
    folders.pop_front();
    return folder;
  }
  void setClipCaption(int index, const std::string& caption) override {
    calls.push_back("caption" + std::to_string(index) + ":" + caption);
  }
  void showAbout() override { calls.push_back("about"); }
  void enablePanel() override { calls.push_back("enablePanel"); }
  bool isOpen() const override { return open; }
  void closeWindow() override {
    calls.push_back("close");
    open = false;
  }

  std::vector<std::string> calls;
  std::function<void()> whileBrowsing;
  bool open = true;
  std::deque<std::string> folders;
};

class SettingsDialogTest : public testing::Test {
 protected:
  SettingsDialogTest() {
    // The state a first run's load leaves: defaults, folders resolved.
    state.lzh_tofolder = "C:\\Tarvolin\\";
    state.docfolder = "C:\\users\\taro\\Documents";
  }

  GlobalState state;
  FakeStore store;
  FakeSettingsPlatform platform;
  SettingsDialog dialog{state, store, platform};
};

}  // namespace

TEST(RuntimeText, NamesTheLibrariesFoundAtLoad) {
  const std::tuple<bool, bool, std::string> cases[] = {
      {true, true, "Lzh , Zipが使用可能です"},
      {true, false, "Lzhが使用可能です"},
      {false, true, "Zipが使用可能です"},
      {false, false, "Lzh、Zipともに利用できません"},
  };
  for (const auto& [lha, zip, text] : cases) EXPECT_EQ(runtimeText(lha, zip), text) << lha << zip;
}

TEST_F(SettingsDialogTest, FirstRunShowsTheDefaultsAndReadsNothingButTheTwoChecks) {
  dialog.load();
  EXPECT_EQ(dialog.Text1, "C:\\Tarvolin\\");
  EXPECT_EQ(dialog.Text2, "C:\\users\\taro\\Documents");
  EXPECT_EQ(dialog.pendingDeleteMode, 0);
  EXPECT_EQ(dialog.pendingOpenMode, 0);
  EXPECT_EQ(dialog.pendingCloseMode, 0);
  EXPECT_TRUE(dialog.Check2);
  EXPECT_TRUE(dialog.Check3);
  EXPECT_FALSE(dialog.Check1[0]);
  EXPECT_TRUE(dialog.Check1[1]);
  EXPECT_EQ(dialog.Text3, (std::array<std::string, 5>{}));
  EXPECT_EQ(dialog.Label2, "Lzh、Zipともに利用できません");
  EXPECT_TRUE(store.writes.empty());
  EXPECT_TRUE(platform.calls.empty());
}

TEST_F(SettingsDialogTest, LoadShowsTheCurrentStateAndStoredChecks) {
  state.open_mode = 3;
  state.close_mode = 1;
  state.lzh_killmode = 1;
  state.lzh_openfolder = 0;
  state.lzh_makefolder = 0;
  state.cliplist = {"a", "", "メール", " ", "e"};
  state.lhaAvailable = true;
  state.zipAvailable = true;
  store.values = {{"msg_check", "True"}, {"logo_check", "False"}};
  dialog.load();
  EXPECT_EQ(dialog.pendingOpenMode, 3);
  EXPECT_EQ(dialog.pendingCloseMode, 1);
  EXPECT_EQ(dialog.pendingDeleteMode, 1);
  EXPECT_FALSE(dialog.Check2);
  EXPECT_FALSE(dialog.Check3);
  EXPECT_TRUE(dialog.Check1[0]);
  EXPECT_FALSE(dialog.Check1[1]);
  EXPECT_EQ(dialog.Text3, state.cliplist);
  EXPECT_EQ(dialog.Label2, "Lzh , Zipが使用可能です");
}

TEST_F(SettingsDialogTest, OkWithoutChangesWritesAllFourteenKeysInOrderAndRefreshesCaptions) {
  store.values["lzh_tofolder"] = "none";
  state.cliplist[2] = "Tokyo office";
  dialog.load();
  dialog.command1Click();
  const Writes expected{
      {"msg_check", "False"},     {"logo_check", "True"},
      {"open_mode", "0"},         {"close_mode", "0"},
      {"lzh_killmode", "0"},      {"lzh_openfolder", "1"},
      {"lzh_makefolder", "1"},    {"lzh_tofolder", "C:\\Tarvolin\\"},
      {"docfolder", "C:\\users\\taro\\Documents"},
      {"cliplist0", ""},          {"cliplist1", ""},
      {"cliplist2", "Tokyo office"}, {"cliplist3", ""},
      {"cliplist4", ""},
  };
  EXPECT_EQ(store.writes, expected);
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"caption0:00 - ", "caption1:01 - ", "caption2:02 - Tokyo office",
                                                       "caption3:03 - ", "caption4:04 - ", "enablePanel", "close"}));
}

TEST_F(SettingsDialogTest, OkStoresEveryChangeInStoreAndStateTogether) {
  state.cliplist = {"old", "keep", "", "", ""};
  dialog.load();
  platform.folders = {"D:\\解凍\\", "E:\\文書\\"};
  dialog.command2Click();
  dialog.command5Click();
  dialog.option3Click(1);
  dialog.option1Click(1);
  dialog.option2Click(1);
  dialog.Check2 = false;
  dialog.Check3 = false;
  dialog.Check1 = {true, false};
  dialog.Text3 = {"", "keep", "新しい", "", "x"};
  dialog.command1Click();

  EXPECT_EQ(store.values.at("msg_check"), "True");
  EXPECT_EQ(store.values.at("logo_check"), "False");
  const std::pair<std::int32_t, std::string> ints[] = {{state.open_mode, "open_mode"},
                                                       {state.close_mode, "close_mode"},
                                                       {state.lzh_killmode, "lzh_killmode"}};
  for (const auto& [value, key] : ints) {
    EXPECT_EQ(value, 1) << key;
    EXPECT_EQ(store.values.at(key), "1") << key;
  }
  for (const char* key : {"lzh_openfolder", "lzh_makefolder"}) EXPECT_EQ(store.values.at(key), "0") << key;
  EXPECT_EQ(state.lzh_openfolder, 0);
  EXPECT_EQ(state.lzh_makefolder, 0);
  EXPECT_EQ(state.lzh_tofolder, "D:\\解凍\\");
  EXPECT_EQ(store.values.at("lzh_tofolder"), "D:\\解凍\\");
  EXPECT_EQ(state.docfolder, "E:\\文書\\");
  EXPECT_EQ(store.values.at("docfolder"), "E:\\文書\\");
  EXPECT_EQ(state.cliplist, dialog.Text3);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(store.values.at("cliplist" + std::to_string(i)), dialog.Text3[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(platform.calls[2], "caption0:00 - ");
  EXPECT_EQ(platform.calls[4], "caption2:02 - 新しい");
}

TEST_F(SettingsDialogTest, CancelAfterChangesLeavesStoreStateAndMenuAsTheyWere) {
  state.cliplist[0] = "mail@example.jp";
  const GlobalState before = state;
  dialog.load();
  platform.folders = {"D:\\x\\", "E:\\y\\"};
  dialog.command2Click();
  dialog.command5Click();
  dialog.option3Click(1);
  dialog.Check2 = dialog.Check3 = false;
  dialog.Check1 = {true, false};
  dialog.Text3 = {"", "a", "b", "c", "d"};
  dialog.command3Click();

  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"browse", "browse", "enablePanel", "close"}));
  EXPECT_EQ(state.cliplist, before.cliplist);
  EXPECT_EQ(state.lzh_tofolder, before.lzh_tofolder);
  EXPECT_EQ(state.docfolder, before.docfolder);
  EXPECT_EQ(state.lzh_killmode, before.lzh_killmode);
  EXPECT_EQ(state.lzh_openfolder, before.lzh_openfolder);
  EXPECT_EQ(state.lzh_makefolder, before.lzh_makefolder);
}

TEST_F(SettingsDialogTest, CancelledBrowsersKeepTheirFoldersAndEachBrowserFillsOnlyItsBox) {
  dialog.load();
  dialog.command2Click();  // cancelled
  dialog.command5Click();  // cancelled
  EXPECT_EQ(dialog.Text1, "C:\\Tarvolin\\");
  EXPECT_EQ(dialog.Text2, "C:\\users\\taro\\Documents");
  platform.folders = {"F:\\"};
  dialog.command5Click();
  EXPECT_EQ(dialog.Text1, "C:\\Tarvolin\\");
  EXPECT_EQ(dialog.Text2, "F:\\");
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(SettingsDialogTest, BrowserAnswerIsDroppedWhenTheDialogClosedMeanwhile) {
  dialog.load();
  platform.folders = {"F:\\", "G:\\"};
  platform.whileBrowsing = [&] { dialog.command3Click(); };
  dialog.command2Click();
  dialog.command5Click();
  EXPECT_EQ(dialog.Text1, "C:\\Tarvolin\\");
  EXPECT_EQ(dialog.Text2, "C:\\users\\taro\\Documents");
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(SettingsDialogTest, AboutButtonLeavesTheDialogOpen) {
  dialog.load();
  dialog.command4Click();
  dialog.command4Click();
  EXPECT_EQ(platform.calls, (std::vector<std::string>{"about", "about"}));
}

TEST_F(SettingsDialogTest, LongClipTextsGetTheLoadEndingAndClearedOnesFreeTheirEntry) {
  state.cliplist[4] = "used";
  dialog.load();
  const std::string forty = "あいうえおかきくけこさしすせそたちつてとなにぬねのはひふへほまみむめもやゆよらり";
  const std::string thirtyNine = forty.substr(0, forty.size() - 3);
  dialog.Text3 = {forty, thirtyNine, "", "", ""};
  dialog.command1Click();
  EXPECT_EQ(platform.calls[0], "caption0:00 - " + forty.substr(0, 37 * 3) + "...");
  EXPECT_EQ(platform.calls[1], "caption1:01 - " + thirtyNine);
  EXPECT_EQ(platform.calls[4], "caption4:04 - ");
  EXPECT_EQ(state.cliplist[4], "");
  EXPECT_EQ(store.values.at("cliplist4"), "");
}

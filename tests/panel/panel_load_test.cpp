#include "panel/panel_load.h"

#include <gtest/gtest.h>

#include <map>

#include "panel/panel_commands.h"
#include "panel/placement.h"
#include "support/fake_host.h"
#include "support/fake_store.h"

namespace {

class FakeEnvironment : public LoadEnvironment {
 public:
  std::string programFolder() const override { return folder; }
  std::optional<std::string> personalFolderSetting() const override { return personal; }
  std::optional<std::string> findLibrary(std::string_view name) const override {
    auto it = libraries.find(std::string(name));
    if (it == libraries.end()) return std::nullopt;
    return it->second;
  }
  void setClipCaption(int index, const std::string& caption) override { captions[index] = caption; }

  std::string folder = "C:\\Program Files\\Tarvolin";
  std::optional<std::string> personal = "%USERPROFILE%\\Documents";
  std::map<std::string, std::string> libraries;
  std::map<int, std::string> captions;
};

}  // namespace

TEST(PanelLoad, FirstRunStoresOnlyTheVersionAndTheDocumentFolder) {
  FakeStore store;
  FakeEnvironment environment;
  const GlobalState state = loadGlobalState(store, environment);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"launcherversion", "3.0"}, {"docfolder", "%USERPROFILE%\\Documents"}};
  EXPECT_EQ(store.writes, expected);
  EXPECT_EQ(state.launcherVersion, "3.0");
  EXPECT_EQ(state.lzh_tofolder, "C:\\Program Files\\Tarvolin\\");
  EXPECT_EQ(state.docfolder, "%USERPROFILE%\\Documents");
  EXPECT_EQ(state.slotCount, 10);
  EXPECT_FALSE(state.lhaAvailable);
  EXPECT_FALSE(state.zipAvailable);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(environment.captions[i], "0" + std::to_string(i) + " - ");
}

TEST(PanelLoad, SecondRunWritesNothing) {
  FakeStore store;
  FakeEnvironment environment;
  loadGlobalState(store, environment);
  store.writes.clear();
  loadGlobalState(store, environment);
  EXPECT_TRUE(store.writes.empty());
}

TEST(PanelLoad, OtherStoredVersionIsOverwritten) {
  FakeStore store;
  store.values = {{"launcherversion", "2.5"}, {"docfolder", "D:\\Docs\\"}};
  FakeEnvironment environment;
  loadGlobalState(store, environment);
  ASSERT_EQ(store.writes.size(), 1u);
  EXPECT_EQ(store.writes[0], (std::pair<std::string, std::string>{"launcherversion", "3.0"}));
}

TEST(PanelLoad, MissingOrEmptyPersonalFolderFallsBackToTheProgramFolder) {
  for (std::optional<std::string> personal : {std::optional<std::string>{}, std::optional<std::string>{""},
                                              std::optional<std::string>{std::string("\0junk", 5)}}) {
    FakeStore store;
    FakeEnvironment environment;
    environment.personal = personal;
    const GlobalState state = loadGlobalState(store, environment);
    EXPECT_EQ(state.docfolder, "C:\\Program Files\\Tarvolin\\");
    EXPECT_EQ(store.values["docfolder"], "C:\\Program Files\\Tarvolin\\");
  }
}

TEST(PanelLoad, DriveRootProgramFolderGivesTwoBackslashes) {
  FakeStore store;
  FakeEnvironment environment;
  environment.folder = "C:\\";
  environment.personal.reset();
  const GlobalState state = loadGlobalState(store, environment);
  EXPECT_EQ(state.lzh_tofolder, "C:\\\\");
  EXPECT_EQ(state.docfolder, "C:\\\\");
}

TEST(PanelLoad, StoredFoldersSlotsClipTextsAndLibrariesAreTakenAsTheyAre) {
  FakeStore store;
  store.values = {{"launcherversion", "3.0"}, {"lzh_tofolder", "D:\\解凍\\"}, {"docfolder", "D:\\文書\\"},
                  {"cliplist1", "Tokyo office"},   {"file_name10", "C:\\a b\\x.exe"}, {"kubetu10", "1"},
                  {"help_Text10", "x"}};
  FakeEnvironment environment;
  environment.libraries["unzip32.dll"] = "C:\\Program Files\\Tarvolin\\unzip32.dll";
  const GlobalState state = loadGlobalState(store, environment);
  EXPECT_TRUE(store.writes.empty());
  EXPECT_EQ(state.lzh_tofolder, "D:\\解凍\\");
  EXPECT_EQ(state.docfolder, "D:\\文書\\");
  EXPECT_EQ(state.cliplist[1], "Tokyo office");
  EXPECT_EQ(environment.captions[1], "01 - Tokyo office");
  EXPECT_EQ(state.slot(10).file_name, "C:\\a b\\x.exe");
  EXPECT_EQ(state.slot(10).kubetu, kApplication);
  EXPECT_FALSE(state.lhaAvailable);
  EXPECT_TRUE(state.zipAvailable);
  EXPECT_EQ(state.zipLibraryPath, "C:\\Program Files\\Tarvolin\\unzip32.dll");
}

// Hand-edited numbers reach the rules as stored, and the rules decide what they mean.
TEST(PanelLoad, HandEditedNumbersKeepTheirMeaningFromTheStoreToThePress) {
  FakeStore store;
  store.values = {{"close_mode", "7"}, {"lzh_makefolder", "2"}, {"file_name3", "C:\\Tools\\odd.exe"},
                  {"kubetu3", "5"}};
  FakeEnvironment environment;
  GlobalState state = loadGlobalState(store, environment);
  FakeHost host;

  // Any mode other than 0 drags sideways as well.
  const PanelPlace dragged = dragPlace(100, 200, ScreenScale{15, 15}, 300, 90, state.close_mode, PanelPlace{0, 300});
  EXPECT_EQ(dragged, (PanelPlace{1200, 2910}));

  // Only 1 counts as on: a press turns 2 into 1 and paints the indicator.
  state.hitCode = 24;
  runPress(state, store, host, Press{kLeftButton, 900, 300, 300});
  EXPECT_EQ(state.lzh_makefolder, 1);
  EXPECT_EQ(store.values["lzh_makefolder"], "1");

  // A kind outside 0 to 3 does nothing at all, not even the registration hint.
  state.hitCode = 3;
  runPress(state, store, host, Press{kLeftButton, 300, 1500, 300});
  EXPECT_EQ(host.calls, (std::vector<std::string>{"indicator:on", "tip:解凍時ににフォルダを作ります。"}));
}

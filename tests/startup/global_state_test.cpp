#include "startup/global_state.h"

#include <gtest/gtest.h>

#include "support/fake_store.h"

TEST(GlobalState, EmptyStoreGivesTheDefaults) {
  FakeStore store;
  GlobalState state;
  readOptions(store, state);
  readClipTexts(store, state);
  EXPECT_EQ(state.lzh_killmode, 0);
  EXPECT_EQ(state.lzh_openfolder, 1);
  EXPECT_EQ(state.lzh_tofolder, "none");
  EXPECT_EQ(state.lzh_makefolder, 1);
  EXPECT_EQ(state.docfolder, "none");
  EXPECT_EQ(state.open_mode, 0);
  EXPECT_EQ(state.close_mode, 0);
  for (const auto& clip : state.cliplist) EXPECT_EQ(clip, "");
  EXPECT_EQ(readSlot(store, 7), Slot{});
  EXPECT_TRUE(readLogoCheck(store));
  EXPECT_TRUE(readMsgCheck(store, true));
  EXPECT_FALSE(readMsgCheck(store, false));
  EXPECT_EQ(readWindowTop(store), 300.0f);
  EXPECT_TRUE(store.writes.empty());
}

// Out of range reads as the default, except the three keys whose rules say what any number
// means (make-folder on only at 1, sideways drags for any non-zero mode, no action for an
// unknown kind); a text that is no number still reads as the default for those.
TEST(GlobalState, HandEditedOptionsOutsideTheirRangeReadAsDefaultsUnlessTheRulesTakeAnyNumber) {
  FakeStore store;
  store.values = {{"lzh_killmode", "2"}, {"lzh_openfolder", "x"},  {"lzh_makefolder", "-1"},
                  {"open_mode", "2"},    {"close_mode", "7"},      {"kubetu4", "9"},
                  {"icon_no4", "-3"},    {"file_name4", "C:\\a.exe"}};
  GlobalState state;
  readOptions(store, state);
  EXPECT_EQ(state.lzh_killmode, 0);
  EXPECT_EQ(state.lzh_openfolder, 1);
  EXPECT_EQ(state.lzh_makefolder, -1);
  EXPECT_EQ(state.open_mode, 0);
  EXPECT_EQ(state.close_mode, 7);
  const Slot slot = readSlot(store, 4);
  EXPECT_EQ(slot.kubetu, 9);
  EXPECT_EQ(slot.icon_no, 0);
  EXPECT_EQ(slot.file_name, "C:\\a.exe");

  store.values = {{"lzh_makefolder", "two"}, {"close_mode", ""}, {"kubetu4", "1.5"}};
  readOptions(store, state);
  EXPECT_EQ(state.lzh_makefolder, 1);
  EXPECT_EQ(state.close_mode, 0);
  EXPECT_EQ(readSlot(store, 4).kubetu, 0);
}

TEST(GlobalState, OpenModeKeepsEachValueTheDialogOffers) {
  for (int mode : {0, 1, 3}) {
    FakeStore store;
    store.values["open_mode"] = std::to_string(mode);
    GlobalState state;
    readOptions(store, state);
    EXPECT_EQ(state.open_mode, mode);
  }
}

TEST(GlobalState, SlotRoundTripsThroughItsFiveKeysInOrder) {
  FakeStore store;
  const Slot slot{"C:\\Tools\\エディタ.exe", 2, "エディタ", "C:\\Tools\\エディタ.exe", kApplication};
  writeSlot(store, 10, slot);
  const std::vector<std::pair<std::string, std::string>> expected{
      {"file_name10", "C:\\Tools\\エディタ.exe"}, {"icon_no10", "2"}, {"help_Text10", "エディタ"},
      {"loadIcon_Name10", "C:\\Tools\\エディタ.exe"}, {"kubetu10", "1"}};
  EXPECT_EQ(store.writes, expected);
  EXPECT_EQ(readSlot(store, 10), slot);
}

TEST(GlobalState, DeletedSlotReadsLikeOneNeverStoredAndEmptyTextsStayEmpty) {
  FakeStore store;
  writeSlot(store, 4, Slot{});
  EXPECT_EQ(store.values["file_name4"], " ");
  EXPECT_EQ(store.values["icon_no4"], "0");
  EXPECT_EQ(store.values["help_Text4"], "");
  EXPECT_EQ(store.values["loadIcon_Name4"], " ");
  EXPECT_EQ(store.values["kubetu4"], "0");
  EXPECT_EQ(readSlot(store, 4), Slot{});
  store.values["file_name3"] = "";
  EXPECT_EQ(readSlot(store, 3).file_name, "");
}

#include "slots/slot_menu.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"
#include "support/fake_store.h"

namespace {

class SlotMenu : public testing::Test {
 protected:
  GlobalState state;
  FakeStore store;
  FakeHost host;
};

}  // namespace

TEST_F(SlotMenu, TargetOpensTheFolderThatHoldsTheTarget) {
  const std::pair<std::string, std::string> cases[] = {
      {"C:\\Data\\Work\\", "start:explorer.exe C:\\Data\\Work\\"},
      {"C:\\Program Files\\Editor\\edit.exe", "start:explorer.exe \"C:\\Program Files\\Editor\""},
      {"C:\\boot.ini", "start:explorer.exe C:\\"},
  };
  for (const auto& [target, expected] : cases) {
    state.selectedSlot = 3;
    state.slot(3).file_name = target;
    host.calls.clear();
    openTargetFolder(state, host);
    EXPECT_EQ(host.calls, (std::vector<std::string>{expected}));
  }
}

TEST_F(SlotMenu, EmptySlotAnswersWithItsMessagesAndChangesNothing) {
  state.selectedSlot = 2;
  openTargetFolder(state, host);
  deleteSlotSetting(state, store, host);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"message:右クリックで、ソフトを登録してください",
                                                  "message:アプリケーションが設定されていません。"}));
  EXPECT_TRUE(store.writes.empty());
}

// The pointer still rests on the slot: its tool tip no longer names what was deleted.
TEST_F(SlotMenu, DeleteAnsweredNoChangesNothingAndYesEmptiesSlotStoreAndToolTip) {
  state.selectedSlot = 4;
  state.hitCode = 4;
  const Slot registered{"C:\\a.exe", 2, "A", "C:\\a.exe", kApplication};
  state.slot(4) = registered;
  host.answerYes = false;
  deleteSlotSetting(state, store, host);
  EXPECT_EQ(state.slot(4), registered);
  EXPECT_TRUE(store.writes.empty());

  host.answerYes = true;
  host.calls.clear();
  deleteSlotSetting(state, store, host);
  EXPECT_EQ(state.slot(4), Slot{});
  const std::vector<std::pair<std::string, std::string>> expected{
      {"file_name4", " "}, {"icon_no4", "0"}, {"help_Text4", ""}, {"loadIcon_Name4", " "}, {"kubetu4", "0"}};
  EXPECT_EQ(store.writes, expected);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"ask:設定を削除します。よろしいですか？", "showIcon", "tip:"}));
}

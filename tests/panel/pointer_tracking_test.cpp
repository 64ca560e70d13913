#include "panel/pointer_tracking.h"

#include <gtest/gtest.h>

#include "support/fake_host.h"

namespace {

class Tracking : public testing::Test {
 protected:
  void SetUp() override {
    state.isOpen = true;
    state.slot(1).help_Text = "エディタ";
    state.slot(6).help_Text = "ブラウザ";
    state.lzh_tofolder = "D:\\解凍\\";
    host.state = &state.isOpen;
  }
  // Moves to a pixel of the skin.
  void moveTo(int x, int y, bool dragOver = false) {
    trackPointer(state, host, SkinPoint{x * 15, y * 15, 15, 15, 1155}, dragOver);
  }
  GlobalState state;
  FakeHost host;
};

}  // namespace

TEST_F(Tracking, ZoneChangeSetsTipAndRaisedFrameOnceAndNothingWithinAZone) {
  moveTo(20, 80);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"tip:エディタ", "btnUp"}));
  EXPECT_EQ(state.hitCode, 1);
  host.calls.clear();
  moveTo(25, 90);
  EXPECT_TRUE(host.calls.empty());
}

TEST_F(Tracking, EmptySpaceClearsTheTipAndADirectChangeToAToolKeepsTheSlotText) {
  moveTo(20, 80);
  moveTo(20, 65);  // between clip assist and slot 1: nothing
  EXPECT_EQ(host.calls.back(), "btnUp");
  EXPECT_EQ(host.calls[host.calls.size() - 2], "tip:");
  host.calls.clear();
  moveTo(20, 80);
  moveTo(20, 64);  // straight into clip assist: the slot's text stays
  EXPECT_EQ(state.hitCode, 40);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"tip:エディタ", "btnUp", "btnUp"}));
}

TEST_F(Tracking, ArchiveAndMakeFolderTipsTellTheCurrentSettings) {
  moveTo(50, 40);
  EXPECT_EQ(host.calls[0], "tip:現在の解凍先は D:\\解凍\\ です。");
  state.lzh_makefolder = 1;
  moveTo(60, 20);
  EXPECT_EQ(host.calls[2], "tip:解凍時ににフォルダを作ります。");
  state.lzh_makefolder = 0;
  moveTo(20, 80);
  moveTo(60, 20);
  EXPECT_EQ(host.calls.back(), "btnUp");
  EXPECT_EQ(host.calls[host.calls.size() - 2], "tip:解凍時ににフォルダを作りません。");
}

TEST_F(Tracking, DragOverTheMakeFolderButtonLeavesTheTip) {
  moveTo(20, 80, true);
  moveTo(60, 20, true);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"tip:エディタ", "btnUp", "btnUp"}));
}

TEST_F(Tracking, ClosedPanelOpensOnlyFromItsTabAndTracksAtOnce) {
  state.isOpen = false;
  moveTo(60, 80);  // 60 px is not in the rightmost 16
  EXPECT_TRUE(host.calls.empty());
  EXPECT_EQ(state.hitCode, 0);
  moveTo(62, 80);  // 930 twips > 1155 - 240
  EXPECT_EQ(host.calls, (std::vector<std::string>{"open", "tip:ブラウザ", "btnUp"}));
  EXPECT_EQ(state.hitCode, 6);
}

TEST(TwipsToPixels, RoundsToTheNearestPixel) {
  EXPECT_EQ(twipsToPixels(0, 15), 0);
  EXPECT_EQ(twipsToPixels(7, 15), 0);
  EXPECT_EQ(twipsToPixels(8, 15), 1);
  EXPECT_EQ(twipsToPixels(1155, 15), 77);
  EXPECT_EQ(twipsToPixels(1440, 12), 120);
}

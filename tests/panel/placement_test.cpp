#include "panel/placement.h"

#include <gtest/gtest.h>

namespace {
constexpr float kScreenHeight = 768 * 15.0f;
constexpr float kPanelHeight = 3585.0f;
constexpr int kPanelWidth = 1155;
}  // namespace

TEST(TaskbarInfo, EdgeAndThicknessFromTheShellsRectangle) {
  const TaskbarRect left{kEdgeLeft, 0, 0, 28, 768};
  const TaskbarRect top{kEdgeTop, 0, 0, 1024, 28};
  const TaskbarRect right{kEdgeRight, 994, 0, 1024, 768};
  const TaskbarRect bottom{kEdgeBottom, 0, 738, 1024, 768};
  EXPECT_EQ(taskbarInfoOf(0, left), 0);
  EXPECT_EQ(taskbarInfoOf(1, left), 28);
  EXPECT_EQ(taskbarInfoOf(0, top), 1);
  EXPECT_EQ(taskbarInfoOf(1, top), 28);
  EXPECT_EQ(taskbarInfoOf(0, right), 2);
  EXPECT_EQ(taskbarInfoOf(1, right), 30);
  EXPECT_EQ(taskbarInfoOf(0, bottom), 3);
  EXPECT_EQ(taskbarInfoOf(1, bottom), 30);
  EXPECT_EQ(taskbarInfoOf(2, bottom), 0);
  EXPECT_EQ(taskbarInfoOf(0, std::nullopt), 0);
  EXPECT_EQ(taskbarInfoOf(1, std::nullopt), 0);
}

struct ClampCase {
  const char* name;
  float top;
  int edge;
  int thicknessPixels;
  float expected;
  friend void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.name; }
};

class ClampPanelTop : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampPanelTop, KeepsThePanelOnScreenAndClearOfTheTaskbar) {
  const auto& c = GetParam();
  EXPECT_EQ(clampPanelTopRule(c.top, kScreenHeight, kPanelHeight, c.edge, c.thicknessPixels * 15.0f), c.expected)
      << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Edges, ClampPanelTop,
    testing::Values(
        ClampCase{"default height, no taskbar", 300, kEdgeLeft, 0, 300},
        ClampCase{"bottom taskbar 30 px, stored below the screen", 20000, kEdgeBottom, 30,
                  kScreenHeight - 3585 - 450},
        ClampCase{"bottom taskbar, negative top", -10, kEdgeBottom, 30, 0},
        ClampCase{"top taskbar 28 px, top 0", 0, kEdgeTop, 28, 420},
        ClampCase{"top taskbar, below the screen", 20000, kEdgeTop, 28, kScreenHeight - 3585},
        ClampCase{"top taskbar thicker than 20 px pushes the default down", 300, kEdgeTop, 21, 315},
        ClampCase{"left taskbar, top -500", -500, kEdgeLeft, 28, 0},
        ClampCase{"right taskbar, top -500", -500, kEdgeRight, 28, 0},
        ClampCase{"right taskbar, below the screen", 20000, kEdgeRight, 28, kScreenHeight - 3585}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(ClampPanelTop, PanelTallerThanTheScreenEndsAtTheTopForBottomAndSideTaskbars) {
  EXPECT_EQ(clampPanelTopRule(100, 3000, kPanelHeight, kEdgeBottom, 450), 0);
  EXPECT_EQ(clampPanelTopRule(100, 3000, kPanelHeight, kEdgeLeft, 0), 0);
  // The top taskbar's second step wins: the panel's bottom stays on the screen.
  EXPECT_EQ(clampPanelTopRule(100, 3000, kPanelHeight, kEdgeTop, 450), 3000 - kPanelHeight);
}

TEST(PanelPositions, OpenAndClosedLeftPerTaskbarEdge) {
  EXPECT_EQ(openPanelLeft(kEdgeLeft, 28, 15), 420);
  EXPECT_EQ(closedPanelLeft(kEdgeLeft, 28, 15, kPanelWidth), -705);
  for (int edge : {kEdgeTop, kEdgeRight, kEdgeBottom}) {
    EXPECT_EQ(openPanelLeft(edge, 28, 15), 0);
    EXPECT_EQ(closedPanelLeft(edge, 28, 15, kPanelWidth), -1125);
  }
  // No taskbar at all (a failed query): the same as the other edges.
  EXPECT_EQ(closedPanelLeft(kEdgeLeft, 0, 15, kPanelWidth), -1125);
  // Only the rightmost 2 pixels stay on the screen: -1125 twips is -75 pixels of 77.
  EXPECT_EQ(closedPanelLeft(kEdgeBottom, 1, 15, kPanelWidth) / 15 + kPanelWidth / 15, 2);
}

// The panel's rows are 20 .. 259 on a 1024 x 768 primary; the shell reports a bottom taskbar.
TEST(LeftWall, TheLeftmostMonitorAtThePanelsHeightHoldsThePanel) {
  const Monitor primary{0, 0, 1024, 768, 0, true};
  struct Case {
    const char* layout;
    std::vector<Monitor> monitors;
    int top;
    int openLeft, closedLeft;  // twips at 15 per pixel, panel 1155 twips wide
  };
  const Case cases[] = {
      {"primary alone", {primary}, 20, 0, -1125},
      {"none listed", {}, 20, 0, -1125},
      {"one to the left", {primary, {-1280, 0, 0, 1024, -1280, false}}, 20, -19200, -20325},
      {"one to the left with a left taskbar", {{-1280, 0, 0, 1024, -1240, false}, primary}, 20, -18600, -19725},
      {"two to the left", {primary, {-1000, 0, 0, 768, -1000, false}, {-2000, 0, -1000, 768, -2000, false}}, 20,
       -30000, -31125},
      {"one above-left", {primary, {-1024, -768, 0, 0, -1024, false}}, 20, 0, -1125},
      {"a shorter one to the left, below the panel", {primary, {-800, 300, 0, 900, -800, false}}, 20, 0, -1125},
      {"a shorter one to the left, beside the panel", {primary, {-800, 300, 0, 900, -800, false}}, 400, -12000,
       -13125},
      {"the panel above every monitor", {primary, {-800, 100, 0, 900, -800, false}}, -300, 0,
       -1125},
  };
  for (const Case& c : cases) {
    const LeftWall wall = leftWall(c.monitors, c.top, c.top + 239, kEdgeBottom, 30);
    EXPECT_EQ(openPanelLeft(wall, 15), c.openLeft) << c.layout;
    EXPECT_EQ(closedPanelLeft(wall, 15, kPanelWidth), c.closedLeft) << c.layout;
  }
}

TEST(LeftWall, OnThePrimaryTheShellsLeftTaskbarCountsAsOnOneMonitor) {
  const LeftWall wall = leftWall({{0, 0, 1024, 768, 28, true}}, 20, 259, kEdgeLeft, 28);
  EXPECT_EQ(openPanelLeft(wall, 15), 420);
  EXPECT_EQ(closedPanelLeft(wall, 15, kPanelWidth), -705);
}

TEST(LeaveCheck, ClosesBelowOrRightOfThePanelOnly) {
  const ScreenScale scale{15, 15};
  const PanelPlace place{0, 300};
  // Panel spans x 0..77 px and y 20..259 px.
  EXPECT_FALSE(pointerHasLeft(40, 100, scale, place, kPanelWidth, 3585));
  EXPECT_FALSE(pointerHasLeft(77, 259, scale, place, kPanelWidth, 3585));
  EXPECT_TRUE(pointerHasLeft(78, 100, scale, place, kPanelWidth, 3585));
  EXPECT_TRUE(pointerHasLeft(40, 260, scale, place, kPanelWidth, 3585));
  EXPECT_FALSE(pointerHasLeft(40, 0, scale, place, kPanelWidth, 3585));  // above keeps it open
  // Over a left taskbar, left of the panel keeps it open too.
  EXPECT_FALSE(pointerHasLeft(5, 100, scale, PanelPlace{420, 300}, kPanelWidth, 3585));
}

TEST(Drag, VerticalOnlyUnlessCloseModeAllowsSideways) {
  const ScreenScale scale{15, 15};
  const PanelPlace start{0, 300};
  EXPECT_EQ(dragPlace(200, 400, scale, 150, 60, 0, start), (PanelPlace{0, 400 * 15 - 60}));
  EXPECT_EQ(dragPlace(200, 400, scale, 150, 60, 1, start), (PanelPlace{200 * 15 - 150, 400 * 15 - 60}));
}

TEST(Drag, ReleasePullsThePanelBackOntoTheScreen) {
  const int screenWidth = 1024 * 15;
  EXPECT_EQ(releasePlace(PanelPlace{-300, -40}, screenWidth, kPanelWidth), (PanelPlace{0, 0}));
  EXPECT_EQ(releasePlace(PanelPlace{20000, 500}, screenWidth, kPanelWidth), (PanelPlace{screenWidth - kPanelWidth, 500}));
  EXPECT_EQ(releasePlace(PanelPlace{3000, 500}, screenWidth, kPanelWidth), (PanelPlace{3000, 500}));
}

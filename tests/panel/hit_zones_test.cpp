#include "panel/hit_zones.h"

#include <gtest/gtest.h>

struct Hit {
  int x, y, code;
};

TEST(HitTest, ZoneBordersAndGaps) {
  const Hit cases[] = {
      // drag bar and exit, with their borders
      {4, 4, 70}, {52, 11, 70}, {3, 4, 0}, {53, 4, 0}, {4, 12, 0}, {61, 3, 60}, {72, 13, 60}, {73, 13, 0},
      {60, 5, 0}, {61, 14, 0},
      // tool buttons and the gaps between them
      {5, 20, 0}, {6, 15, 21}, {20, 30, 21}, {23, 20, 0}, {24, 20, 22}, {37, 20, 22}, {38, 20, 0},
      {40, 20, 0}, {41, 20, 23}, {54, 20, 23}, {55, 20, 0}, {57, 20, 0}, {58, 20, 24}, {71, 20, 24},
      {72, 20, 0}, {21, 14, 0}, {21, 31, 0},
      // clip assist and archive
      {7, 32, 40}, {39, 64, 40}, {41, 32, 50}, {73, 64, 50}, {40, 40, 0}, {74, 40, 0}, {6, 40, 0},
      {20, 31, 0}, {20, 65, 0},
      // slot rows with the 3-pixel gaps
      {7, 66, 1}, {39, 96, 1}, {20, 97, 0}, {20, 99, 0}, {20, 100, 2}, {20, 130, 2}, {20, 134, 3},
      {20, 164, 3}, {20, 168, 4}, {20, 198, 4}, {20, 202, 5}, {20, 228, 5}, {20, 229, 0}, {20, 238, 0},
      {41, 66, 6}, {73, 130, 7}, {60, 164, 8}, {60, 198, 9}, {60, 228, 10}, {60, 231, 0}, {40, 150, 0},
      {-1, -1, 0}, {76, 238, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(hitTest(c.x, c.y), c.code) << c.x << "," << c.y;
}

TEST(HitTest, EveryZoneCodeHasItsFrameAndNoneForCodeZero) {
  EXPECT_EQ(frameOf(0), std::nullopt);
  EXPECT_EQ(frameOf(1), (ZoneFrame{7, 64, 39, 96}));
  EXPECT_EQ(frameOf(5), (ZoneFrame{7, 200, 39, 232}));
  EXPECT_EQ(frameOf(6), (ZoneFrame{41, 64, 73, 96}));
  EXPECT_EQ(frameOf(10), (ZoneFrame{41, 200, 73, 232}));
  EXPECT_EQ(frameOf(21), (ZoneFrame{4, 15, 19, 30}));
  EXPECT_EQ(frameOf(24), (ZoneFrame{55, 15, 70, 30}));
  EXPECT_EQ(frameOf(60), (ZoneFrame{62, 4, 72, 14}));
  EXPECT_EQ(frameOf(70), (ZoneFrame{4, 4, 52, 11}));
  EXPECT_EQ(frameOf(11), std::nullopt);
}

TEST(HitTest, IconSquaresSitInsideTheirSlotFrames) {
  for (int slot = 1; slot <= 10; ++slot) {
    const auto corner = slotSquare(slot);
    const auto frame = *frameOf(slot);
    EXPECT_EQ(corner.x, frame.left);
    EXPECT_EQ(corner.y, frame.top);
    // The square's middle belongs to the slot's own zone.
    EXPECT_EQ(hitTest(corner.x + 16, corner.y + 16), slot);
  }
}

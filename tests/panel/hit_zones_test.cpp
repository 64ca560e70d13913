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

TEST(HitTest, EveryZoneCodeHasItsFrameAndNoneForOtherCodes) {
  struct Expected {
    int code;
    ZoneFrame frame;
  };
  const Expected frames[] = {
      {1, {7, 64, 39, 96}},     {2, {7, 98, 39, 130}},    {3, {7, 132, 39, 164}},  {4, {7, 166, 39, 198}},
      {5, {7, 200, 39, 232}},   {6, {41, 64, 73, 96}},    {7, {41, 98, 73, 130}},  {8, {41, 132, 73, 164}},
      {9, {41, 166, 73, 198}},  {10, {41, 200, 73, 232}}, {21, {4, 15, 19, 30}},   {22, {21, 15, 36, 30}},
      {23, {38, 15, 53, 30}},   {24, {55, 15, 70, 30}},   {40, {7, 32, 39, 64}},   {50, {41, 32, 73, 64}},
      {60, {62, 4, 72, 14}},    {70, {4, 4, 52, 11}},
  };
  for (const auto& e : frames) EXPECT_EQ(frameOf(e.code), e.frame) << e.code;
  for (int code : {0, 11, 20, 25, 30, 41, 51, 61, 71, -1}) EXPECT_EQ(frameOf(code), std::nullopt) << code;
}

TEST(HitTest, IconSquaresSitAtTheirSlotCorners) {
  struct Expected {
    int slot, x, y;
  };
  const Expected corners[] = {{1, 7, 64},  {2, 7, 98},  {3, 7, 132},  {4, 7, 166},  {5, 7, 200},
                              {6, 41, 64}, {7, 41, 98}, {8, 41, 132}, {9, 41, 166}, {10, 41, 200}};
  for (const auto& e : corners) {
    const auto corner = slotSquare(e.slot);
    EXPECT_EQ(corner.x, e.x) << e.slot;
    EXPECT_EQ(corner.y, e.y) << e.slot;
    // The square's middle belongs to the slot's own zone.
    EXPECT_EQ(hitTest(e.x + 16, e.y + 16), e.slot);
  }
}

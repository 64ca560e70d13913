#include "slots/icon_strip.h"

#include <gtest/gtest.h>

namespace {

struct Geometry {
  int count;
  int width;
  int maximum;
  bool enabled;
};

IconStrip stripOf(int count) {
  IconStrip strip;
  strip.fill(count);
  return strip;
}

}  // namespace

TEST(IconStrip, WidthScrollMaximumAndEnabledStateFollowTheIconCount) {
  const Geometry cases[] = {
      {0, 0, 0, false}, {1, 32, 0, false}, {3, 106, 0, false}, {7, 254, 0, false},
      {8, 291, 0, true}, {9, 328, 1, true}, {20, 735, 12, true}, {184, 6803, 176, true},
  };
  for (const auto& c : cases) {
    const IconStrip strip = stripOf(c.count);
    EXPECT_EQ(strip.width(), c.width) << c.count << " icons";
    EXPECT_EQ(strip.scrollMaximum(), c.maximum) << c.count << " icons";
    EXPECT_EQ(strip.scrollEnabled(), c.enabled) << c.count << " icons";
  }
}

TEST(IconStrip, EachIconOwnsTheGapToItsLeftAndNothingPastTheLastIcon) {
  const std::pair<int, int> twenty[] = {{0, 0},  {31, 0},  {32, 1},  {33, 1},  {36, 1},   {68, 1},
                                        {69, 2}, {111, 3}, {733, 19}, {734, 19}, {735, -1}, {5000, -1}};
  for (const auto& [x, icon] : twenty) EXPECT_EQ(iconStrip::iconAt(20, x), icon) << "x = " << x;
  EXPECT_EQ(iconStrip::iconAt(3, 105), 2);
  EXPECT_EQ(iconStrip::iconAt(3, 106), -1);
  EXPECT_EQ(iconStrip::iconAt(0, 0), -1);
}

TEST(IconStrip, LeftPressSelectsAndShowsTheMarkerOtherButtonsDoNothing) {
  IconStrip strip = stripOf(20);
  strip.press(false, 69);
  EXPECT_EQ(strip.selectedIcon(), 0);
  EXPECT_FALSE(strip.markerVisible());

  strip.press(true, 69);
  EXPECT_EQ(strip.selectedIcon(), 2);
  EXPECT_EQ(strip.markerLeft(), 74);
  EXPECT_TRUE(strip.markerVisible());

  // Past the last icon: the selection stays, the marker shows again after a scroll hid it.
  strip.setPosition(12);
  ASSERT_FALSE(strip.markerVisible());
  strip.press(true, 740);
  EXPECT_EQ(strip.selectedIcon(), 2);
  EXPECT_TRUE(strip.markerVisible());
}

TEST(IconStrip, ScrollingMovesTheStripWithinItsRangeAndHidesTheMarker) {
  IconStrip strip = stripOf(20);
  strip.select(4);
  ASSERT_TRUE(strip.markerVisible());
  EXPECT_FALSE(strip.setPosition(0));  // no move, marker stays
  EXPECT_TRUE(strip.markerVisible());

  EXPECT_TRUE(strip.setPosition(strip.position() + iconStrip::kLargeChange));
  EXPECT_EQ(strip.position(), 7);
  EXPECT_EQ(strip.left(), -259);
  EXPECT_FALSE(strip.markerVisible());
  EXPECT_EQ(strip.selectedIcon(), 4);

  strip.setPosition(strip.position() + iconStrip::kLargeChange);
  EXPECT_EQ(strip.position(), 12);
  strip.setPosition(-iconStrip::kSmallChange);
  EXPECT_EQ(strip.position(), 0);

  // Three icons cannot scroll at all.
  IconStrip small = stripOf(3);
  EXPECT_FALSE(small.setPosition(1));
  EXPECT_EQ(small.left(), 0);
}

TEST(IconStrip, RefillingSelectsTheFirstIconAndBringsThePositionIntoTheNewRange) {
  IconStrip strip = stripOf(20);
  strip.setPosition(10);
  strip.select(15);
  strip.fill(12);
  EXPECT_EQ(strip.position(), 4);
  EXPECT_FALSE(strip.markerVisible());
  EXPECT_EQ(strip.selectedIcon(), 0);
  // An index the new file lacks does not move the selection.
  strip.select(12);
  EXPECT_EQ(strip.selectedIcon(), 0);
  EXPECT_TRUE(strip.markerVisible());
}

#include "startup/startup_rules.h"

#include <gtest/gtest.h>

TEST(ColourNotice, ShowsOnExactly256ColoursWhenTurnedOn) {
  struct Case {
    int planes, bits;
    bool msgCheck, shows;
  };
  const Case cases[] = {
      {1, 8, true, true},   {1, 8, false, false}, {1, 4, true, false},  {4, 1, true, false},
      {1, 15, true, false}, {1, 16, true, false}, {1, 24, true, false}, {1, 32, true, false},
      {0, 0, true, false},  {2, 7, true, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(showsColourNotice(c.planes, c.bits, c.msgCheck), c.shows) << c.planes << "x" << c.bits;
}

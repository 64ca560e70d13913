#include "common/text.h"

#include <gtest/gtest.h>

TEST(Text, CountsAndCutsByCodePoint) {
  EXPECT_EQ(text::codePointCount(""), 0u);
  EXPECT_EQ(text::codePointCount("aｱ表😀"), 4u);
  EXPECT_EQ(text::firstCodePoints("aｱ表😀", 3), "aｱ表");
  EXPECT_EQ(text::firstCodePoints("ab", 5), "ab");
  EXPECT_EQ(text::fromCodePoint("C:\\表\\x", 3), "表\\x");
  EXPECT_EQ(text::fromCodePoint("C:", 3), "");
}

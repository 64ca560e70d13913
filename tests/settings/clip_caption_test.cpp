#include "settings/clip_caption.h"

#include <gtest/gtest.h>

#include "common/text.h"

TEST(ClipCaption, ShortTextsShowWholeAfterTheirPrefix) {
  EXPECT_EQ(clipCaption(2, "Tokyo office", "..."), "02 - Tokyo office");
  EXPECT_EQ(clipCaption(0, "", "..."), "00 - ");
  EXPECT_EQ(clipCaption(4, "東京支社", "..."), "04 - 東京支社");
}

TEST(ClipCaption, FortyCharactersOrMoreAreCutTo37AndTheEnding) {
  const std::string of39(39, 'a');
  const std::string of40(40, 'a');
  EXPECT_EQ(clipCaption(1, of39, "..."), "01 - " + of39);
  EXPECT_EQ(clipCaption(1, of40, "..."), "01 - " + std::string(37, 'a') + "...");
  EXPECT_EQ(text::codePointCount(clipCaption(1, of40, "...")), 45u);
  EXPECT_EQ(text::codePointCount(clipCaption(1, of40, " ...")), 46u);
}

TEST(ClipCaption, JapaneseCharactersCountOneEach) {
  std::string of40;
  for (int i = 0; i < 40; ++i) of40 += "あ";
  std::string of37;
  for (int i = 0; i < 37; ++i) of37 += "あ";
  EXPECT_EQ(clipCaption(3, of40, "..."), "03 - " + of37 + "...");
  EXPECT_EQ(clipCaption(3, of37, "..."), "03 - " + of37);
}

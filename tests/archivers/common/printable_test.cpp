#include "common/printable.h"

#include <gtest/gtest.h>

using archiver::printable;

TEST(Printable, EscapesWhatMovesTheCursorBreaksALineOrReordersText) {
  const std::pair<const char*, const char*> cases[] = {
      {"two\nlines", "two<0A>lines"},
      {"cr\rtab\t", "cr<0D>tab<09>"},
      {"\x1b]0;title\x07", "<1B>]0;title<07>"},  // sets a terminal's title
      {"\x1b" "c", "<1B>c"},                      // resets a terminal
      {"del\x7f", "del<7F>"},
      {"\xC2\x9B" "2J", "<U+009B>2J"},             // the one-byte CSI
      {"next\xC2\x85line", "next<U+0085>line"},
      {"exe.\xE2\x80\xAEtxt", "exe.<U+202E>txt"},  // right-to-left override
      {"\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9", "<U+202A><U+2066><U+2069>"},
      {"a\xE2\x80\xA8" "b\xE2\x80\xA9", "a<U+2028>b<U+2029>"},
  };
  for (const auto& [raw, shown] : cases) EXPECT_EQ(printable(raw), shown) << shown;
}

TEST(Printable, LeavesOrdinaryTextAlone) {
  for (const char* text : {"表計算.xls", "ｶﾅ", "¥..¥evil.txt", "café", "a‐b…c", "dir\\file", "<not>escaped",
                           "\xE2\x80", "\xC2", "\xFF\xFE"})
    EXPECT_EQ(printable(text), text);
}

// The clipboard for real: text in and out in UTF-8, and a DDE link seen as one.
#include "settings/clipboard_win32.h"

#include <gtest/gtest.h>

#include <cstring>

TEST(Clipboard, TextGoesOnAndComesBackWhole) {
  clipboard::putText(nullptr, "東京都千代田区 ① mail@example.jp");
  EXPECT_TRUE(clipboard::hasText());
  EXPECT_EQ(clipboard::text(), "東京都千代田区 ① mail@example.jp");
  EXPECT_FALSE(clipboard::hasDdeLink());

  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  CloseClipboard();
  EXPECT_FALSE(clipboard::hasText());
  EXPECT_EQ(clipboard::text(), "");
}

TEST(Clipboard, ASpreadsheetSelectionOffersALink) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  const HGLOBAL link = GlobalAlloc(GMEM_MOVEABLE, 16);
  ASSERT_NE(link, nullptr);
  std::memcpy(GlobalLock(link), "Excel\0Sheet1\0\0\0", 16);
  GlobalUnlock(link);
  SetClipboardData(RegisterClipboardFormatW(L"Link"), link);
  CloseClipboard();
  EXPECT_TRUE(clipboard::hasDdeLink());
}

#include <gtest/gtest.h>

#include "startup/global_state.h"
#include "startup/registry_store_win32.h"
#include "support/launcher_process_win32.h"

namespace {

RECT panelRectAfterStart(const char* windowtop) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  if (windowtop) writeSetting(store, keys::windowtop, windowtop);
  LauncherProcess launcher;
  HWND panel = launcher.waitForPanel(10000);
  RECT place{};
  if (panel) GetWindowRect(panel, &place);
  return place;
}

int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

}  // namespace

TEST(PanelWindow, SitsClosedAtTheLeftEdgeAtTheStoredHeightTopmostWithoutTaskbarButton) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  LauncherProcess launcher;
  HWND panel = launcher.waitForPanel(10000);
  ASSERT_NE(panel, nullptr);
  RECT place{};
  GetWindowRect(panel, &place);
  EXPECT_EQ(place.left, -75);  // only the rightmost 2 pixels show
  EXPECT_EQ(place.right, 2);
  EXPECT_EQ(place.top, 20);  // 300 twips
  EXPECT_EQ(place.bottom - place.top, 239);
  const LONG_PTR exStyle = GetWindowLongPtrW(panel, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
  const LONG_PTR style = GetWindowLongPtrW(panel, GWL_STYLE);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME);
  clearSettings();
}

TEST(PanelWindow, StoredHeightOutsideTheScreenIsPulledBack) {
  const RECT above = panelRectAfterStart("-500");
  EXPECT_EQ(above.top, 0);
  const RECT below = panelRectAfterStart("99999");
  EXPECT_LE(below.bottom, screenHeight());
  EXPECT_GE(below.bottom, screenHeight() - 40);  // a bottom taskbar, if any, stays clear
  const RECT nonsense = panelRectAfterStart("abc");
  EXPECT_EQ(nonsense.top, 20);
  clearSettings();
}

TEST(PanelWindow, OpensOnlyFromItsTab) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  LauncherProcess launcher;
  HWND panel = launcher.waitForPanel(10000);
  ASSERT_NE(panel, nullptr);
  auto leftEdge = [panel] {
    RECT place{};
    GetWindowRect(panel, &place);
    return place.left;
  };
  // Sent, not posted: the move has happened when the call returns, before the leave check's first tick.
  SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(30, 100));  // not on the tab: stays closed
  EXPECT_EQ(leftEdge(), -75);
  SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(70, 100));  // on the tab
  EXPECT_EQ(leftEdge(), 0);
  clearSettings();
}

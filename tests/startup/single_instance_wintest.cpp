#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "startup/global_state.h"
#include "startup/registry_store_win32.h"
#include "support/launcher_claim_win32.h"
#include "support/launcher_process_win32.h"

TEST(SingleInstance, SecondProcessEndsAtOnceShowingNothingAndTouchingNoSetting) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  LauncherProcess first;
  ASSERT_TRUE(first.started());
  ASSERT_NE(first.waitForPanel(10000), nullptr);

  // A changed version would be written back by a second load, and a second start that
  // went on would show the logo.
  writeSetting(store, keys::launcherversion, "2.0");
  writeBool(store, keys::logo_check, true);
  LauncherProcess second;
  ASSERT_TRUE(second.started());
  DWORD code = STILL_ACTIVE;
  int shown = 0;
  bool ended = false;
  for (const ULONGLONG end = GetTickCount64() + 5000; !ended && GetTickCount64() < end;) {
    shown = std::max(shown, second.visibleWindowCount());
    ended = second.waitForExit(5, &code);
  }
  ASSERT_TRUE(ended);
  EXPECT_EQ(shown, 0);
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(readSetting(store, keys::launcherversion, "none"), "2.0");
  // The first one still runs.
  EXPECT_FALSE(first.waitForExit(0, &code));
  clearSettings();
}

// The claim is machine-wide and per user, so the same user's second session finds it.
TEST(SingleInstance, ClaimIsTheUsersAcrossSessions) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  LauncherProcess first;
  ASSERT_NE(first.waitForPanel(10000), nullptr);
  const std::wstring name = launcherClaimName();
  ASSERT_FALSE(name.empty());
  const HANDLE claim = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  EXPECT_NE(claim, nullptr);
  if (claim) CloseHandle(claim);
  clearSettings();
}

#include <gtest/gtest.h>

#include "startup/global_state.h"
#include "startup/registry_store_win32.h"
#include "support/launcher_process_win32.h"

TEST(SingleInstance, SecondProcessEndsAtOnceShowingNothingAndTouchingNoSetting) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  LauncherProcess first;
  ASSERT_TRUE(first.started());
  ASSERT_NE(first.waitForPanel(10000), nullptr);

  // A changed version would be written back by a second load.
  writeSetting(store, keys::launcherversion, "2.0");
  LauncherProcess second;
  ASSERT_TRUE(second.started());
  DWORD code = STILL_ACTIVE;
  ASSERT_TRUE(second.waitForExit(5000, &code));
  EXPECT_EQ(code, 0u);
  EXPECT_EQ(readSetting(store, keys::launcherversion, "none"), "2.0");
  // The first one still runs.
  EXPECT_FALSE(first.waitForExit(0, &code));
  clearSettings();
}

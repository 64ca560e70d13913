#include "startup/settings_store.h"

#include <gtest/gtest.h>

#include "support/fake_store.h"

TEST(SettingsStore, AbsentKeyReadsAsTheCallersDefaultAndPresentEmptyTextStaysEmpty) {
  FakeStore store;
  EXPECT_EQ(readSetting(store, "help_Text3", "fallback"), "fallback");
  store.values["help_Text3"] = "";
  EXPECT_EQ(readSetting(store, "help_Text3", "fallback"), "");
}

struct IntCase {
  const char* stored;
  std::int32_t expected;
  friend void PrintTo(const IntCase& c, std::ostream* out) { *out << '"' << c.stored << "\" -> " << c.expected; }
};

class IntReading : public testing::TestWithParam<IntCase> {};

TEST_P(IntReading, BadOrOutOfRangeTextReadsAsDefault) {
  FakeStore store;
  store.values["lzh_openfolder"] = GetParam().stored;
  EXPECT_EQ(readInt(store, "lzh_openfolder", 1, {0, 1}), GetParam().expected) << GetParam().stored;
}

INSTANTIATE_TEST_SUITE_P(Texts, IntReading,
                         testing::Values(IntCase{"0", 0}, IntCase{"1", 1}, IntCase{" 0 ", 0}, IntCase{"+0", 0},
                                         IntCase{"2", 1}, IntCase{"-1", 1}, IntCase{"abc", 1}, IntCase{"", 1},
                                         IntCase{"0x1", 1}, IntCase{"1.5", 1}, IntCase{"99999999999", 1},
                                         IntCase{"0abc", 1}));

TEST(SettingsStore, BooleansAcceptTrueAndFalseOnly) {
  FakeStore store;
  // Each accepted text gives its value whatever the default.
  const std::pair<const char*, bool> accepted[] = {{"True", true}, {"False", false}, {"true", true}, {"FALSE", false}};
  for (auto [stored, expected] : accepted) {
    store.values["logo_check"] = stored;
    for (bool fallback : {true, false}) EXPECT_EQ(readBool(store, "logo_check", fallback), expected) << stored;
  }
  // Each rejected text gives the default, read with both so that no reading of it hides behind one.
  for (const char* stored : {"1", "0", "yes", "no", "", "Truex", "T"}) {
    store.values["logo_check"] = stored;
    EXPECT_TRUE(readBool(store, "logo_check", true)) << stored;
    EXPECT_FALSE(readBool(store, "logo_check", false)) << stored;
  }
}

TEST(SettingsStore, RealsReadWholeAndFractionalTwipsAndRejectNonsense) {
  FakeStore store;
  const std::pair<const char*, float> cases[] = {{"4500", 4500.0f}, {"-500", -500.0f}, {"12.5", 12.5f},
                                                 {"nan", 300.0f},   {"inf", 300.0f},   {"1e30", 300.0f},
                                                 {"x", 300.0f},     {"", 300.0f}};
  for (auto [stored, expected] : cases) {
    store.values["windowtop"] = stored;
    EXPECT_EQ(readReal(store, "windowtop", 300.0f), expected) << stored;
  }
}

TEST(SettingsStore, WritersUseTheStoredTextForms) {
  FakeStore store;
  writeInt(store, "kubetu1", 3);
  writeBool(store, "msg_check", false);
  writeBool(store, "logo_check", true);
  writeReal(store, "windowtop", 4500.0f);
  EXPECT_EQ(store.values["kubetu1"], "3");
  EXPECT_EQ(store.values["msg_check"], "False");
  EXPECT_EQ(store.values["logo_check"], "True");
  EXPECT_EQ(store.values["windowtop"], "4500");
}

TEST(SettingsStore, NumberedKeysCarryNoLeadingZero) {
  EXPECT_EQ(numberedKey("file_name", 1), "file_name1");
  EXPECT_EQ(numberedKey("kubetu", 10), "kubetu10");
  EXPECT_EQ(numberedKey("cliplist", 0), "cliplist0");
}

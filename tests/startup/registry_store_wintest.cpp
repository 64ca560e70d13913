#include "startup/registry_store_win32.h"

#include <windows.h>
#include <gtest/gtest.h>

#include "startup/global_state.h"

namespace {

constexpr wchar_t kTestKey[] = L"Software\\TarvolinTests\\store";

class RegistryStoreTest : public testing::Test {
 protected:
  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TarvolinTests"); }
  void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TarvolinTests"); }
  RegistryStore store{kTestKey};
};

}  // namespace

TEST_F(RegistryStoreTest, AbsentKeyAndMissingSectionReadAsDefault) {
  EXPECT_EQ(store.read("file_name1"), std::nullopt);
  EXPECT_EQ(readSetting(store, "file_name1", " "), " ");
}

TEST_F(RegistryStoreTest, TextsRoundTripIncludingEmptyAndJapanese) {
  const std::pair<const char*, const char*> values[] = {
      {"help_Text3", ""},
      {"help_Text4", "表計算ソフト ｸﾘｯﾌﾟ"},
      {"file_name4", "C:\\Program Files\\表\\ソフト.exe"},
      {"cliplist0", "東京都千代田区 1-1 😀"},
  };
  for (auto [key, value] : values) writeSetting(store, key, value);
  for (auto [key, value] : values) EXPECT_EQ(store.read(key), std::optional<std::string>(value)) << key;
  writeSetting(store, "help_Text4", "replaced");
  EXPECT_EQ(store.read("help_Text4"), std::optional<std::string>("replaced"));
}

TEST_F(RegistryStoreTest, ValuesAreRegSzUnderTheGivenKey) {
  writeSetting(store, "kubetu1", "1");
  DWORD type = 0;
  wchar_t data[16] = {};
  DWORD bytes = sizeof data;
  ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, kTestKey, L"kubetu1", RRF_RT_ANY, &type, data, &bytes), ERROR_SUCCESS);
  EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
  EXPECT_STREQ(data, L"1");
}

TEST_F(RegistryStoreTest, ValueOfAnotherTypeReadsAsDefault) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  const DWORD number = 7;
  RegSetValueExW(key, L"kubetu2", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), sizeof number);
  RegCloseKey(key);
  EXPECT_EQ(readInt(store, "kubetu2", 0, {0, 3}), 0);
}

TEST(RegistryStoreLocation, ProductStoreWritesToTheApplicationSettingsArea) {
  constexpr wchar_t kArea[] = L"Software\\VB and VBA Program Settings\\tarvolin\\data";
  RegistryStore store;
  writeSetting(store, "tarvolin_location_probe", "here");
  wchar_t data[16] = {};
  DWORD bytes = sizeof data;
  EXPECT_EQ(RegGetValueW(HKEY_CURRENT_USER, kArea, L"tarvolin_location_probe", RRF_RT_REG_SZ, nullptr, data, &bytes),
            ERROR_SUCCESS);
  EXPECT_STREQ(data, L"here");
  RegDeleteKeyValueW(HKEY_CURRENT_USER, kArea, L"tarvolin_location_probe");
}

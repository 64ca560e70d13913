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

// Short values take one query; these sit around the first query's size of 256 characters.
TEST_F(RegistryStoreTest, LongTextsReadWhole) {
  for (const std::size_t length : {std::size_t{255}, std::size_t{256}, std::size_t{257}, std::size_t{5000}}) {
    std::string text;
    while (text.size() < length * 3) text += "長";  // three bytes each, one UTF-16 unit
    writeSetting(store, "cliplist1", text);
    EXPECT_EQ(store.read("cliplist1"), std::optional<std::string>(text)) << length;
  }
}

void setOutside(const wchar_t* name, const wchar_t* value) {
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kTestKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegSetValueExW(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(value),
                 static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
  RegCloseKey(key);
}

// Values written by another program between reads are read as they are now: after the key
// was missing, while the store reads from it, and after it was removed and made again.
TEST_F(RegistryStoreTest, ReadsFollowChangesMadeOutside) {
  EXPECT_EQ(store.read("kubetu1"), std::nullopt);
  setOutside(L"kubetu1", L"1");
  EXPECT_EQ(store.read("kubetu1"), std::optional<std::string>("1"));
  setOutside(L"kubetu1", L"2");
  EXPECT_EQ(store.read("kubetu1"), std::optional<std::string>("2"));
  RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TarvolinTests");
  EXPECT_EQ(store.read("kubetu1"), std::nullopt);
  setOutside(L"kubetu1", L"3");
  EXPECT_EQ(store.read("kubetu1"), std::optional<std::string>("3"));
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

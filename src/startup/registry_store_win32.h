#pragma once
// The settings store in the per-user registry, one REG_SZ value per key.
#include <windows.h>

#include <string>

#include "startup/settings_store.h"

// Where Windows keeps per-application settings of this kind: application "tarvolin", section "data".
inline constexpr wchar_t kSettingsKeyPath[] = L"Software\\VB and VBA Program Settings\\tarvolin\\data";

class RegistryStore : public SettingsStore {
 public:
  explicit RegistryStore(std::wstring keyPath = kSettingsKeyPath);
  ~RegistryStore() override;
  RegistryStore(const RegistryStore&) = delete;
  RegistryStore& operator=(const RegistryStore&) = delete;
  std::optional<std::string> read(std::string_view key) const override;
  void write(std::string_view key, std::string_view text) override;

 private:
  void closeReadKey() const;

  std::wstring keyPath_;
  mutable HKEY readKey_ = nullptr;  // open for reading once a read found the key
};

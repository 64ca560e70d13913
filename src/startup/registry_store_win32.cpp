#include "startup/registry_store_win32.h"

#include <windows.h>

#include "base/wide.h"

RegistryStore::RegistryStore(std::wstring keyPath) : keyPath_(std::move(keyPath)) {}

std::optional<std::string> RegistryStore::read(std::string_view key) const {
  const std::wstring name = text::widen(key);
  // Only text values count; a value of another type reads as absent.
  const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
  DWORD bytes = 0;
  if (RegGetValueW(HKEY_CURRENT_USER, keyPath_.c_str(), name.c_str(), flags, nullptr, nullptr, &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  std::wstring value(bytes / sizeof(wchar_t) + 1, L'\0');
  bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
  if (RegGetValueW(HKEY_CURRENT_USER, keyPath_.c_str(), name.c_str(), flags, nullptr, value.data(), &bytes) !=
      ERROR_SUCCESS)
    return std::nullopt;
  value.resize(wcsnlen(value.c_str(), value.size()));
  return text::narrow(value);
}

void RegistryStore::write(std::string_view key, std::string_view text) {
  HKEY handle = nullptr;
  if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, nullptr, 0, KEY_SET_VALUE, nullptr, &handle,
                      nullptr) != ERROR_SUCCESS)
    return;
  const std::wstring name = text::widen(key);
  const std::wstring value = text::widen(text);
  RegSetValueExW(handle, name.c_str(), 0, REG_SZ, reinterpret_cast<const BYTE*>(value.c_str()),
                 static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
  RegCloseKey(handle);
}

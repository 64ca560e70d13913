#include "startup/registry_store_win32.h"

#include <windows.h>

#include "base/wide.h"

RegistryStore::RegistryStore(std::wstring keyPath) : keyPath_(std::move(keyPath)) {}

namespace {

// A text value in one query when it is short, as settings are; a longer one is read again at
// its size. `result` tells why there is none.
std::optional<std::wstring> textValue(HKEY handle, const std::wstring& name, LONG& result) {
  std::wstring value(256, L'\0');
  // The value may grow between two queries: a few tries, then it reads as absent.
  for (int attempt = 0; attempt < 3; ++attempt) {
    DWORD type = 0;
    DWORD bytes = static_cast<DWORD>(value.size() * sizeof(wchar_t));
    result = RegQueryValueExW(handle, name.c_str(), nullptr, &type, reinterpret_cast<BYTE*>(value.data()), &bytes);
    if (result == ERROR_MORE_DATA) {
      value.assign(bytes / sizeof(wchar_t) + 1, L'\0');
      continue;
    }
    // Only text values count; a value of another type reads as absent.
    if (result != ERROR_SUCCESS || (type != REG_SZ && type != REG_EXPAND_SZ)) return std::nullopt;
    value.resize(wcsnlen(value.c_str(), bytes / sizeof(wchar_t)));
    return value;
  }
  return std::nullopt;
}

}  // namespace

RegistryStore::~RegistryStore() { closeReadKey(); }

void RegistryStore::closeReadKey() const {
  if (readKey_) RegCloseKey(readKey_);
  readKey_ = nullptr;
}

// The key stays open for the reads that follow: the load reads some seventy values in a row.
// A key removed meanwhile (and perhaps made again) is opened once more.
std::optional<std::string> RegistryStore::read(std::string_view key) const {
  const std::wstring name = text::widen(key);
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!readKey_ && RegOpenKeyExW(HKEY_CURRENT_USER, keyPath_.c_str(), 0, KEY_QUERY_VALUE, &readKey_) != ERROR_SUCCESS) {
      readKey_ = nullptr;
      return std::nullopt;
    }
    LONG result = ERROR_SUCCESS;
    if (const auto value = textValue(readKey_, name, result)) return text::narrow(*value);
    if (result != ERROR_KEY_DELETED) return std::nullopt;
    closeReadKey();
  }
  return std::nullopt;
}

void RegistryStore::write(std::string_view key, std::string_view text) {
  // The key may be made now, or made again after someone removed it: reads open it afresh.
  closeReadKey();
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

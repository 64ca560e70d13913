#include "archive/extraction_win32.h"

#include <cwchar>

#include "archive/cUnZip.h"
#include "archive/unzip_library_win32.h"
#include "base/library_function_win32.h"
#include "base/wide.h"
#include "shell/fileBas_win32.h"
#include "shell/launch_win32.h"

namespace {

using UnlhaAnsi = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using UnlhaWide = int(WINAPI*)(HWND, LPCWSTR, LPWSTR, DWORD);

constexpr DWORD kOutputSize = 1024;

HMODULE loadLibrary(const std::string& libraryPath) {
  return LoadLibraryExW(text::widen(libraryPath).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Nothing when the library lacks both entries.
std::optional<int> callUnlha(HMODULE library, HWND owner, const std::string& commandLine) {
  if (const auto wide = libraryFunction<UnlhaWide>(library, "UnlhaW")) {
    std::wstring output(kOutputSize, L'\0');
    return wide(owner, text::widen(commandLine).c_str(), output.data(), kOutputSize);
  }
  const auto ansi = libraryFunction<UnlhaAnsi>(library, "Unlha");
  if (!ansi) return std::nullopt;
  std::string output(kOutputSize, '\0');
  return ansi(owner, text::toAnsi(commandLine).c_str(), output.data(), kOutputSize);
}

}  // namespace

std::string libraryFailedMessage(const std::string& libraryPath) {
  return "解凍ライブラリを読み込めませんでした。\r\n" + libraryPath;
}

bool libraryHasEntry(const std::string& libraryPath, const char* entry) {
  const HMODULE library = loadLibrary(libraryPath);
  if (!library) return false;
  const bool found = GetProcAddress(library, entry) != nullptr;
  FreeLibrary(library);
  return found;
}

std::optional<std::string> findArchiverLibrary(std::string_view name) {
  const char* entry = _wcsicmp(text::widen(name).c_str(), L"unlha32.dll") == 0 ? "Unlha" : "UnZip";
  auto found = fileBas::findOnSearchPath(name);
  if (found && !libraryHasEntry(*found, entry)) return std::nullopt;
  return found;
}

bool extractLzhWith(const std::string& libraryPath, HWND panel, const std::string& commandLine) {
  const HMODULE library = loadLibrary(libraryPath);
  const std::optional<int> result = library ? callUnlha(library, panel, commandLine) : std::nullopt;
  if (library) FreeLibrary(library);
  if (!result) showMessage(panel, libraryFailedMessage(libraryPath));
  return result == 0;
}

bool extractZipWith(const std::string& libraryPath, HWND panel, const std::string& commandLine) {
  archive::Win32UnZipLibrary library(libraryPath);
  if (!library.loaded() || !library.hasUnZip()) {
    showMessage(panel, libraryFailedMessage(libraryPath));
    return false;
  }
  archive::MessageBoxNotices notices(panel);
  archive::cUnZip unzip(library, notices, "tarvolin");
  unzip.hwnd(reinterpret_cast<archive::WindowHandle>(panel));
  fileBas::processPendingMessages();
  unzip.CommandLine(commandLine);
  return unzip.ReturnCode() == 0;
}

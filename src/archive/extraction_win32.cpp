#include "archive/extraction_win32.h"

#include "archive/cUnZip.h"
#include "archive/unzip_library_win32.h"
#include "common/library_function_win32.h"
#include "common/wide.h"
#include "shell/fileBas_win32.h"
#include "shell/launch_win32.h"

namespace {

using UnlhaAnsi = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using UnlhaWide = int(WINAPI*)(HWND, LPCWSTR, LPWSTR, DWORD);

constexpr DWORD kOutputSize = 1024;

int callUnlha(HMODULE library, const std::string& commandLine) {
  if (const auto wide = libraryFunction<UnlhaWide>(library, "UnlhaW")) {
    std::wstring output(kOutputSize, L'\0');
    return wide(nullptr, text::widen(commandLine).c_str(), output.data(), kOutputSize);
  }
  const auto ansi = libraryFunction<UnlhaAnsi>(library, "Unlha");
  if (!ansi) return -1;
  std::string output(kOutputSize, '\0');
  return ansi(nullptr, text::toAnsi(commandLine).c_str(), output.data(), kOutputSize);
}
}  // namespace

std::string libraryFailedMessage(const std::string& libraryPath) {
  return "解凍ライブラリを読み込めませんでした。\r\n" + libraryPath;
}

bool extractLzhWith(const std::string& libraryPath, const std::string& commandLine) {
  const HMODULE library = LoadLibraryExW(text::widen(libraryPath).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  if (!library) {
    showMessage(nullptr, libraryFailedMessage(libraryPath));
    return false;
  }
  const int result = callUnlha(library, commandLine);
  FreeLibrary(library);
  return result == 0;
}

bool extractZipWith(const std::string& libraryPath, HWND panel, const std::string& commandLine) {
  archive::Win32UnZipLibrary library(libraryPath);
  if (!library.loaded()) {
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

// A test program that records how it was started: it appends its own command
// line, as UTF-8, to the file named by TARVOLIN_RECORDER_LOG (or recorder.log
// beside itself) and ends.
#include <windows.h>

#include <string>

#include "base/wide.h"

namespace {

std::wstring logPath() {
  wchar_t path[32768];
  if (GetEnvironmentVariableW(L"TARVOLIN_RECORDER_LOG", path, 32768) > 0) return path;
  const DWORD n = GetModuleFileNameW(nullptr, path, 32768);
  std::wstring own(path, n);
  return own.substr(0, own.find_last_of(L'\\') + 1) + L"recorder.log";
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::string line = text::narrow(GetCommandLineW()) + "\n";
  const HANDLE file = CreateFileW(logPath().c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                  OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}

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

// Several recorders may start at once (a drop of two files on a slot), and two
// appending at the same moment were seen to keep one line of the two. Each opens
// the log for itself alone, waiting while another has it.
HANDLE openLogAlone() {
  for (int i = 0; i < 1000; ++i) {
    const HANDLE file =
        CreateFileW(logPath().c_str(), FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) return file;
    Sleep(10);
  }
  return INVALID_HANDLE_VALUE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::string line = text::narrow(GetCommandLineW()) + "\n";
  const HANDLE file = openLogAlone();
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(file);
  return written == line.size() ? 0 : 1;
}

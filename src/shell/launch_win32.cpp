#include "shell/launch_win32.h"

#include "base/wide.h"
#include "common/system_libraries_win32.h"

namespace {
constexpr wchar_t kCaption[] = L"Tarvolin";
}

bool startProcess(const std::string& commandLine, WindowState state) {
  std::wstring command = text::widen(commandLine);
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = state == WindowState::Normal ? SW_SHOWNORMAL : SW_SHOWMINIMIZED;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return true;
}

bool shellOpenFile(HWND owner, const std::string& file, const std::string& parameters, const std::string& folder) {
  const std::wstring target = text::widen(file);
  const std::wstring arguments = text::widen(parameters);
  const std::wstring directory = text::widen(folder);
  const auto result = shell32::ShellExecuteW(owner, L"open", target.c_str(), arguments.empty() ? nullptr : arguments.c_str(),
                                    directory.c_str(), SW_SHOWNORMAL);
  return reinterpret_cast<INT_PTR>(result) > 32;
}

std::string expandEnvironment(const std::string& value) {
  const std::wstring wide = text::widen(value);
  const DWORD needed = ExpandEnvironmentStringsW(wide.c_str(), nullptr, 0);
  if (needed == 0) return value;
  std::wstring expanded(needed, L'\0');
  ExpandEnvironmentStringsW(wide.c_str(), expanded.data(), needed);
  expanded.resize(wcsnlen(expanded.c_str(), expanded.size()));
  return text::narrow(expanded);
}

void showMessage(HWND owner, std::string_view message) {
  MessageBoxW(owner, text::widen(message).c_str(), kCaption, MB_OK | MB_SETFOREGROUND);
}

bool askYesNo(HWND owner, std::string_view question) {
  return MessageBoxW(owner, text::widen(question).c_str(), kCaption, MB_YESNO | MB_ICONQUESTION | MB_SETFOREGROUND) ==
         IDYES;
}

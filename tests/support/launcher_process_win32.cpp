#include "support/launcher_process_win32.h"

#include <utility>

#include "startup/registry_store_win32.h"

std::wstring binFolder() {
  wchar_t path[MAX_PATH];
  const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring own(path, n);
  return own.substr(0, own.find_last_of(L'\\') + 1);
}

void clearSettings() { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\VB and VBA Program Settings\\tarvolin"); }

LauncherProcess::LauncherProcess() {
  std::wstring commandLine = L"\"" + binFolder() + L"tarvolin.exe\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process_))
    process_ = {};
}

LauncherProcess::~LauncherProcess() {
  if (!started()) return;
  TerminateProcess(process_.hProcess, 0);
  WaitForSingleObject(process_.hProcess, 5000);
  CloseHandle(process_.hThread);
  CloseHandle(process_.hProcess);
}

namespace {

struct Search {
  DWORD processId;
  const wchar_t* className;
  HWND found = nullptr;
  int visible = 0;
};

BOOL CALLBACK inspect(HWND window, LPARAM context) {
  auto* search = reinterpret_cast<Search*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  if (owner != search->processId) return TRUE;
  if (IsWindowVisible(window)) ++search->visible;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  if (search->className && lstrcmpW(name, search->className) == 0) search->found = window;
  return TRUE;
}

// The panel's last step of its start puts its drop target in place of the shell's drop
// message; until then it may still read and write its settings.
bool doneStarting(HWND panel) { return (GetWindowLongPtrW(panel, GWL_EXSTYLE) & WS_EX_ACCEPTFILES) == 0; }

}  // namespace

HWND LauncherProcess::waitForPanel(DWORD milliseconds) const {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  do {
    Search search{process_.dwProcessId, L"TarvolinPanel"};
    EnumWindows(inspect, reinterpret_cast<LPARAM>(&search));
    if (search.found && IsWindowVisible(search.found) && doneStarting(search.found)) return search.found;
    Sleep(50);
  } while (GetTickCount64() < end);
  return nullptr;
}

bool LauncherProcess::waitForExit(DWORD milliseconds, DWORD* code) const {
  if (WaitForSingleObject(process_.hProcess, milliseconds) != WAIT_OBJECT_0) return false;
  GetExitCodeProcess(process_.hProcess, code);
  return true;
}

int LauncherProcess::visibleWindowCount() const {
  Search search{process_.dwProcessId, nullptr};
  EnumWindows(inspect, reinterpret_cast<LPARAM>(&search));
  return search.visible;
}

#pragma once
// Starts the real tarvolin.exe (beside the test program) and finds its windows.
#include <windows.h>

#include <string>

// The folder of the running test program, ending in "\".
std::wstring binFolder();

// Removes every stored setting of the program.
void clearSettings();

class LauncherProcess {
 public:
  LauncherProcess();
  ~LauncherProcess();
  LauncherProcess(const LauncherProcess&) = delete;
  LauncherProcess& operator=(const LauncherProcess&) = delete;

  bool started() const { return process_.hProcess != nullptr; }
  // The panel window of this process once shown and done starting, waiting up to the time
  // given; null when none appears.
  HWND waitForPanel(DWORD milliseconds) const;
  // True when the process ended within the time given; its exit code in *code.
  bool waitForExit(DWORD milliseconds, DWORD* code) const;
  // Windows of any class that belong to this process and are visible.
  int visibleWindowCount() const;

 private:
  PROCESS_INFORMATION process_{};
};

// Times filling the register dialog's icon strip from shell32.dll, as the folder
// kind does: the count, then every icon drawn into the strip one by one.
//   icon_strip_bench.exe OUTPUT RUNS   (milliseconds per fill, one a line)
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "slots/icon_picker_win32.h"

namespace {

class NoEvents : public IconPickerEvents {
 public:
  void stripMouseDown(bool, int) override {}
  void scrollRequested(int) override {}
};

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count < 3) return 2;
  const int runs = _wtoi(arguments[2]);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = DefWindowProcW;
  windowClass.hInstance = instance;
  windowClass.lpszClassName = L"IconStripBench";
  RegisterClassW(&windowClass);
  HWND parent = CreateWindowExW(0, L"IconStripBench", L"IconStripBench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100,
                                360, 140, nullptr, nullptr, instance, nullptr);
  NoEvents events;
  IconPicker picker(parent, 8, 16, events);
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  std::string lines;
  for (int run = 0; run < runs; ++run) {
    LARGE_INTEGER start, end;
    QueryPerformanceCounter(&start);
    picker.fill("shell32.dll", IconPicker::countIcons("shell32.dll"));
    QueryPerformanceCounter(&end);
    lines += std::to_string((end.QuadPart - start.QuadPart) * 1000.0 / frequency.QuadPart) + "\n";
  }
  const HANDLE file = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
  CloseHandle(file);
  DestroyWindow(parent);
  return 0;
}

// A test program that writes what the screen shows: for each visible top-level
// window, a line "window|CLASS|TITLE|LEFT,TOP,RIGHT,BOTTOM" (with "|foreground"
// after it for the window that takes the keyboard), then a line
// "  text|CLASS|TEXT" for each child with text ("|checked" after it for a ticked
// check box or a chosen option button). UTF-8, into the file named first
// on the command line.
#include <windows.h>
#include <shellapi.h>

#include <string>

#include "base/wide.h"

namespace {

std::string className(HWND window) {
  wchar_t buffer[256] = {};
  GetClassNameW(window, buffer, 256);
  return text::narrow(buffer);
}

// An edit box is asked for what it holds: GetWindowText of another program's window
// reads only the text it was made with. Other windows are not asked: a thread that
// only paints (the start logo's) would hold the answer back.
std::string windowText(HWND window) {
  wchar_t buffer[1024] = {};
  if (className(window) == "Edit")
    SendMessageTimeoutW(window, WM_GETTEXT, 1024, reinterpret_cast<LPARAM>(buffer), SMTO_ABORTIFHUNG, 2000, nullptr);
  else
    GetWindowTextW(window, buffer, 1024);
  std::string textValue = text::narrow(buffer);
  for (char& c : textValue)
    if (c == '\r' || c == '\n') c = ' ';
  return textValue;
}

// A box's state, asked only of buttons: other classes may give the message another meaning.
std::string checkMark(HWND window) {
  DWORD_PTR state = 0;
  if (className(window) != "Button" ||
      !SendMessageTimeoutW(window, BM_GETCHECK, 0, 0, SMTO_ABORTIFHUNG, 2000, &state))
    return "";
  return state == BST_CHECKED ? "|checked" : "";
}

BOOL CALLBACK child(HWND window, LPARAM out) {
  const std::string value = windowText(window);
  if (!value.empty() && IsWindowVisible(window))
    *reinterpret_cast<std::string*>(out) += "  text|" + className(window) + "|" + value + checkMark(window) + "\n";
  return TRUE;
}

BOOL CALLBACK topLevel(HWND window, LPARAM out) {
  if (!IsWindowVisible(window)) return TRUE;
  auto& lines = *reinterpret_cast<std::string*>(out);
  RECT place{};
  GetWindowRect(window, &place);
  lines += "window|" + className(window) + "|" + windowText(window) + "|" + std::to_string(place.left) + "," +
           std::to_string(place.top) + "," + std::to_string(place.right) + "," + std::to_string(place.bottom) +
           (window == GetForegroundWindow() ? "|foreground\n" : "\n");
  EnumChildWindows(window, child, out);
  return TRUE;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count < 2) return 2;
  std::string lines;
  EnumWindows(topLevel, reinterpret_cast<LPARAM>(&lines));
  const HANDLE file = CreateFileW(arguments[1], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(file, lines.data(), static_cast<DWORD>(lines.size()), &written, nullptr);
  CloseHandle(file);
  return 0;
}

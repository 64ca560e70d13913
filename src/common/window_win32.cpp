#include "common/window_win32.h"

#include "base/ui_font_win32.h"

namespace {
bool panelHeld = false;
}

Window::~Window() { unload(); }

void Window::unload() {
  if (hwnd_) DestroyWindow(hwnd_);
}

bool Window::create(const wchar_t* className, DWORD exStyle, DWORD style, int x, int y, int width, int height,
                    const wchar_t* caption, HWND owner, UINT classStyle) {
  const HINSTANCE instance = GetModuleHandleW(nullptr);
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (!GetClassInfoExW(instance, className, &windowClass)) {
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = route;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = LoadIconW(instance, MAKEINTRESOURCEW(1));
    windowClass.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
    windowClass.lpszClassName = className;
    if (!RegisterClassExW(&windowClass)) return false;
  }
  return CreateWindowExW(exStyle, className, caption, style, x, y, width, height, owner, nullptr, instance, this) !=
         nullptr;
}

LRESULT Window::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProcW(hwnd_, message, wParam, lParam);
}

LRESULT CALLBACK Window::route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<Window*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    self->hwnd_ = hwnd;
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<Window*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
  if (!self) return DefWindowProcW(hwnd, message, wParam, lParam);
  const LRESULT result = self->handle(message, wParam, lParam);
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
    self->hwnd_ = nullptr;
    self->destroyed();
  }
  return result;
}

HWND createControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y,
                   int width, int height) {
  HWND control = CreateWindowExW(0, className, text, WS_CHILD | WS_VISIBLE | style, x, y, width, height, parent,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr),
                                 nullptr);
  SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(uiFont()), FALSE);
  return control;
}

bool keepFocusOnActivate(HWND form, WPARAM wParam, HWND& saved) {
  if (LOWORD(wParam) == WA_INACTIVE) {
    saved = GetFocus();
    return false;
  }
  if (!saved || !IsChild(form, saved)) return false;
  SetFocus(saved);
  return true;
}

void holdPanelDisabled(bool held) { panelHeld = held; }

void enablePanelUnlessHeld(HWND panel) {
  if (!panelHeld) EnableWindow(panel, TRUE);
}

#include "startup/frmmsg_win32.h"

#include <algorithm>

#include "base/ui_font_win32.h"

namespace {

constexpr int kOkId = IDOK;
constexpr int kCheckId = 1001;
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
// 4785 twips wide; the controls' 1440 twips of height are the client area's, so
// that the check box and OK show under any title bar.
constexpr int kWidth = 319;
constexpr int kClientHeight = 96;

// 198 pixels, or wider up to the OK button when the UI font needs it to show the text whole.
int checkBoxWidth(HWND window, const wchar_t* text) {
  HDC dc = GetDC(window);
  HGDIOBJ old = SelectObject(dc, uiFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, text, lstrlenW(text), &size);
  SelectObject(dc, old);
  ReleaseDC(window, dc);
  const int needed = size.cx + GetSystemMetrics(SM_CXMENUCHECK) + 8;
  return std::clamp(needed, 198, 235 - 9 - 4);
}

}  // namespace

void frmmsg::show(std::function<void(bool)> onOk, std::function<void()> onDismissed) {
  onOk_ = std::move(onOk);
  onDismissed_ = std::move(onDismissed);
  RECT frame{0, 0, kWidth, kClientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  const int height = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  if (!create(L"TarvolinColourNotice", 0, kStyle, x, y, kWidth, height, L"Tarvolin")) return;
  createControl(hwnd(), L"BUTTON", L"", BS_GROUPBOX, 0, 6, 6, 303, 54);
  createControl(hwnd(), L"STATIC",
                L"現在、256色(8bit)ﾓｰﾄﾞです。一部の色がうまく表示されません。Highカラーﾓｰﾄﾞを推奨します。", SS_LEFT,
                0, 21, 24, 275, 28);
  const wchar_t* checkText = L"以後、このメッセージを表示しない";
  check1_ = createControl(hwnd(), L"BUTTON", checkText, BS_AUTOCHECKBOX | WS_TABSTOP, kCheckId, 9, 70,
                          checkBoxWidth(hwnd(), checkText), 18);
  HWND ok = createControl(hwnd(), L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, kOkId, 235, 69, 75, 18);
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetFocus(ok);
}

LRESULT frmmsg::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    // Text over the dialog's own face brush: on a 256-colour display an opaque text
    // background falls on a palette entry that can hide the text (a black box).
    SetBkMode(reinterpret_cast<HDC>(wParam), TRANSPARENT);
    SetTextColor(reinterpret_cast<HDC>(wParam), GetSysColor(COLOR_BTNTEXT));
    return reinterpret_cast<LRESULT>(GetSysColorBrush(COLOR_BTNFACE));
  }
  if (message == WM_COMMAND && LOWORD(wParam) == kOkId) {
    confirmed_ = true;
    const bool ticked = SendMessageW(check1_, BM_GETCHECK, 0, 0) == BST_CHECKED;
    if (onOk_) onOk_(ticked);
    unload();
    return 0;
  }
  return Window::handle(message, wParam, lParam);
}

void frmmsg::destroyed() {
  if (!confirmed_ && onDismissed_) onDismissed_();
}

#include "startup/frmstarting_win32.h"

#include "base/ui_font_win32.h"
#include "res/resource.h"

#include <algorithm>

namespace {
constexpr int kWidth = 301;
constexpr int kHeight = 201;
constexpr int kLabelX = 240;
constexpr int kLabelY = 176;
constexpr wchar_t kVersionLabel[] = L"Version.3.0";
}  // namespace

frmstarting::~frmstarting() {
  unload();
  if (image_) DeleteObject(image_);
}

void frmstarting::show() {
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - kHeight) / 2;
  if (!create(L"TarvolinLogo", WS_EX_TOOLWINDOW | WS_EX_NOACTIVATE, WS_POPUP, x, y, kWidth, kHeight)) return;
  drawImage();
  createLabel();
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
  UpdateWindow(hwnd());
}

void frmstarting::drawImage() {
  HDC screen = GetDC(hwnd());
  image_ = CreateCompatibleBitmap(screen, kWidth, kHeight);
  HDC canvas = CreateCompatibleDC(screen);
  HGDIOBJ oldImage = SelectObject(canvas, image_);
  RECT all{0, 0, kWidth, kHeight};
  FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));

  HBITMAP logo = static_cast<HBITMAP>(
      LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
  if (logo) {
    HDC picture = CreateCompatibleDC(screen);
    HGDIOBJ oldLogo = SelectObject(picture, logo);
    BitBlt(canvas, 0, 0, 300, 200, picture, 0, 0, SRCCOPY);
    SelectObject(picture, oldLogo);
    DeleteDC(picture);
    DeleteObject(logo);
  }

  SelectObject(canvas, oldImage);
  DeleteDC(canvas);
  ReleaseDC(hwnd(), screen);
}

// The version label: a label of its own (so the screen can be read), sized to its text.
void frmstarting::createLabel() {
  HDC dc = GetDC(hwnd());
  HGDIOBJ oldFont = SelectObject(dc, uiFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, kVersionLabel, lstrlenW(kVersionLabel), &size);
  SelectObject(dc, oldFont);
  ReleaseDC(hwnd(), dc);
  // A wide UI font would push the label past the window's edge: keep it whole.
  const int x = std::min(kLabelX, kWidth - 1 - static_cast<int>(size.cx));
  createControl(hwnd(), L"STATIC", kVersionLabel, SS_LEFT | SS_NOPREFIX, 0, x, kLabelY, size.cx, size.cy);
}

LRESULT frmstarting::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CTLCOLORSTATIC) {
    // Black on white, the label's own colours.
    const HDC dc = reinterpret_cast<HDC>(wParam);
    SetTextColor(dc, RGB(0, 0, 0));
    SetBkColor(dc, RGB(255, 255, 255));
    return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
  }
  if (message != WM_PAINT) return Window::handle(message, wParam, lParam);
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  HDC canvas = CreateCompatibleDC(dc);
  HGDIOBJ old = SelectObject(canvas, image_);
  BitBlt(dc, 0, 0, kWidth, kHeight, canvas, 0, 0, SRCCOPY);
  SelectObject(canvas, old);
  DeleteDC(canvas);
  EndPaint(hwnd(), &ps);
  return 0;
}

#include "settings/frmabout_win32.h"

#include "base/ui_font_win32.h"
#include "base/wide.h"
#include "res/resource.h"

namespace {

constexpr int px(int twips) { return twips / 15; }

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU;  // a close box, no minimize or maximize
// The client area holds the frame and the OK button whole, under any title bar.
constexpr int kClientWidth = px(4995);
constexpr int kClientHeight = px(3195);

// Places inside the picture box, in pixels.
constexpr RECT kImage1{px(3360), px(60), px(3360 + 1230), px(60 + 2280)};
constexpr POINT kImage2{px(2760), px(1800)};
constexpr POINT kLineFrom{px(3240), px(240)}, kLineTo{px(1800), px(2280)};

// The start logo's artwork draws the panel at its left.
constexpr RECT kLogoPanel{8, 10, 100, 182};

frmabout* openBox = nullptr;

void paintPicture(HWND picture) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(picture, &ps);
  RECT area;
  GetClientRect(picture, &area);
  HBRUSH background = CreateSolidBrush(frmabout::kBackground);
  FillRect(dc, &area, background);
  DeleteObject(background);

  const HINSTANCE instance = GetModuleHandleW(nullptr);
  // Image1: the panel from the logo's artwork, framed by a single border.
  if (HBITMAP logo = static_cast<HBITMAP>(
          LoadImageW(instance, MAKEINTRESOURCEW(IDB_LOGO), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION))) {
    HDC source = CreateCompatibleDC(dc);
    HGDIOBJ old = SelectObject(source, logo);
    SetStretchBltMode(dc, HALFTONE);
    StretchBlt(dc, kImage1.left + 1, kImage1.top + 1, kImage1.right - kImage1.left - 2,
               kImage1.bottom - kImage1.top - 2, source, kLogoPanel.left, kLogoPanel.top,
               kLogoPanel.right - kLogoPanel.left, kLogoPanel.bottom - kLogoPanel.top, SRCCOPY);
    SelectObject(source, old);
    DeleteDC(source);
    DeleteObject(logo);
  }
  FrameRect(dc, &kImage1, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
  // Image2: the program's icon at 32 x 32.
  if (HICON icon = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_TARVOLIN), IMAGE_ICON, 32, 32, 0))) {
    DrawIconEx(dc, kImage2.x, kImage2.y, icon, 32, 32, 0, nullptr, DI_NORMAL);
    DestroyIcon(icon);
  }
  HGDIOBJ oldPen = SelectObject(dc, GetStockObject(WHITE_PEN));
  MoveToEx(dc, kLineFrom.x, kLineFrom.y, nullptr);
  LineTo(dc, kLineTo.x, kLineTo.y);
  SelectObject(dc, oldPen);
  EndPaint(picture, &ps);
}

LRESULT CALLBACK pictureProc(HWND picture, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ERASEBKGND: return 1;  // WM_PAINT fills the whole box
    case WM_PAINT: paintPicture(picture); return 0;
    case WM_CTLCOLORSTATIC: {
      // White labels over the picture: nothing behind their text is painted.
      HDC dc = reinterpret_cast<HDC>(wParam);
      SetTextColor(dc, RGB(255, 255, 255));
      SetBkMode(dc, TRANSPARENT);
      return reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH));
    }
    default: return DefWindowProcW(picture, message, wParam, lParam);
  }
}

const wchar_t* pictureClass() {
  static const wchar_t* const name = [] {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = pictureProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = L"TarvolinAboutPicture";
    RegisterClassW(&windowClass);
    return L"TarvolinAboutPicture";
  }();
  return name;
}

HWND control(HWND parent, const wchar_t* className, const wchar_t* caption, DWORD style, int id, int left, int top,
             int width, int height) {
  return createControl(parent, className, caption, style, id, px(left), px(top), px(width), px(height));
}

}  // namespace

frmabout::frmabout(const GlobalState& state, HWND panelWindow) : state_(state), panelWindow_(panelWindow) {}

frmabout::~frmabout() { unload(); }

void frmabout::show() {
  if (isLoaded()) {
    ShowWindow(hwnd(), SW_SHOWNORMAL);
    SetForegroundWindow(hwnd());
    return;
  }
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  const int width = frame.right - frame.left, height = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  if (!create(L"TarvolinAbout", 0, kStyle, x, y, width, height, L"About")) return;
  openBox = this;
  createControls();
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(GetDlgItem(hwnd(), IDOK));
}

void frmabout::createControls() {
  const HWND form = hwnd();
  control(form, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 3960, 2880, 975, 255);
  const HWND picture = control(form, pictureClass(), L"", 0, kPictureId, 120, 240, 4695, 2475);
  control(form, L"BUTTON", L"", BS_GROUPBOX, 0, 0, 60, 4935, 2715);

  const std::wstring version = L"Version : " + text::widen(state_.launcherVersion);
  struct Label {
    const wchar_t* text;
    int left, top, width, height;
  };
  const Label labels[] = {
      {L"Tarvolin", 120, 120, 1935, 195},
      {version.c_str(), 120, 360, 1935, 195},
      {L"作者 : Tarvolin 開発チーム", 120, 960, 2655, 195},
      {L"連絡先 : 配布サイトの掲示板へ", 120, 1200, 3135, 255},
      {L"すぺしゃるサンスクス", 120, 1680, 2175, 255},
      {L"試用してくれた皆さん", 120, 1920, 2295, 255},
      {L"for Windows 95,98", 1680, 120, 1575, 195},
  };
  for (const Label& label : labels)
    control(picture, L"STATIC", label.text, SS_NOPREFIX, 0, label.left, label.top, label.width, label.height);
}

bool frmabout::dialogMessage(MSG& message) {
  return openBox && openBox->isLoaded() && IsDialogMessageW(openBox->hwnd(), &message);
}

LRESULT frmabout::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND && (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL)) {
    unload();
    return 0;
  }
  return Window::handle(message, wParam, lParam);
}

void frmabout::destroyed() {
  if (openBox == this) openBox = nullptr;
  // However the box was closed, the panel takes input again.
  enablePanelUnlessHeld(panelWindow_);
}

#include "panel/frmLauncher_win32.h"

#include <shellapi.h>

#include <cmath>

#include "common/wide.h"
#include "panel/panel_load.h"
#include "panel/placement.h"
#include "shell/fileBas_win32.h"
#include "slots/frmOmake_win32.h"
#include "startup/launcherBas_win32.h"

namespace {

constexpr UINT_PTR kLeaveTimer = 2;  // Timer2: 100 ms leave check
constexpr COLORREF kSkinBackground = 0x00903000;
constexpr int kTabWidth = 16;  // pixels at the skin's right edge that open the panel

int twipsPerPixel(int axis) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, axis);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? 1440 / dpi : 15;
}

class Win32LoadEnvironment : public LoadEnvironment {
 public:
  explicit Win32LoadEnvironment(frmOmake& menus) : menus_(menus) {}
  std::string programFolder() const override { return fileBas::programFolder(); }
  std::optional<std::string> personalFolderSetting() const override {
    // As stored: a reference such as %USERPROFILE% is kept unexpanded.
    const wchar_t* key = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    const DWORD flags = RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND;
    wchar_t value[1024] = {};
    DWORD bytes = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, key, L"Personal", flags, nullptr, value, &bytes) != ERROR_SUCCESS)
      return std::nullopt;
    return text::narrow(value);
  }
  std::optional<std::string> findLibrary(std::string_view name) const override {
    return fileBas::findOnSearchPath(name);
  }
  void setClipCaption(int index, const std::string& caption) override { menus_.setClipCaption(index, caption); }

 private:
  frmOmake& menus_;
};

}  // namespace

int twipsPerPixelX() { return twipsPerPixel(LOGPIXELSX); }
int twipsPerPixelY() { return twipsPerPixel(LOGPIXELSY); }

frmLauncher::frmLauncher(SettingsStore& store, frmOmake& menus) : store_(store), menus_(menus) {}

void frmLauncher::show() {
  if (!isLoaded()) {
    load();
    return;
  }
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
}

void frmLauncher::load() {
  // Hidden until placed; no taskbar button, never takes the focus.
  create(L"TarvolinPanel", WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE, WS_POPUP, 0, 0, kSkinWidth,
         kSkinHeight, L"Tarvolin");
  Win32LoadEnvironment environment(menus_);
  state_ = loadGlobalState(store_, environment);
  width_ = kSkinWidth * twipsPerPixelX();
  height_ = kSkinHeight * twipsPerPixelY();
  state_.isOpen = true;
  doWindowClose();
  top_ = readWindowTop(store_);
  clampPanelTop();
  // Shown once in place, so the panel never flashes at the screen's corner.
  setTopmost(hwnd(), 1);
  menus_.load();
}

int frmLauncher::taskbarInfo(int mode) {
  APPBARDATA query{};
  query.cbSize = sizeof query;
  std::optional<TaskbarRect> answer;
  if (SHAppBarMessage(ABM_GETTASKBARPOS, &query))
    answer = TaskbarRect{static_cast<int>(query.uEdge), query.rc.left, query.rc.top, query.rc.right, query.rc.bottom};
  return taskbarInfoOf(mode, answer);
}

void frmLauncher::doWindowOpen() {
  if (state_.isOpen) return;
  moveTo(openPanelLeft(taskbarInfo(0), taskbarInfo(1), twipsPerPixelX()), top_);
  SetTimer(hwnd(), kLeaveTimer, 100, nullptr);
  state_.isOpen = true;
}

void frmLauncher::doWindowClose() {
  if (!state_.isOpen) return;
  KillTimer(hwnd(), kLeaveTimer);
  moveTo(closedPanelLeft(taskbarInfo(0), taskbarInfo(1), twipsPerPixelX(), width_), top_);
  state_.hitCode = 0;
  state_.isOpen = false;
}

void frmLauncher::clampPanelTop() {
  const float screenHeight = static_cast<float>(GetSystemMetrics(SM_CYSCREEN) * twipsPerPixelY());
  const float thickness = static_cast<float>(taskbarInfo(1) * twipsPerPixelY());
  moveTo(left_, clampPanelTopRule(top_, screenHeight, static_cast<float>(height_), taskbarInfo(0), thickness));
}

void frmLauncher::leaveCheck() {
  POINT pointer;
  if (!GetCursorPos(&pointer)) return;
  if (static_cast<float>(pointer.y * twipsPerPixelY()) > top_ + static_cast<float>(height_) ||
      pointer.x * twipsPerPixelX() > left_ + width_)
    doWindowClose();
}

void frmLauncher::moveTo(int leftTwips, float topTwips) {
  left_ = leftTwips;
  top_ = topTwips;
  const int x = static_cast<int>(std::lround(static_cast<double>(leftTwips) / twipsPerPixelX()));
  const int y = static_cast<int>(std::lround(static_cast<double>(topTwips) / twipsPerPixelY()));
  SetWindowPos(hwnd(), nullptr, x, y, kSkinWidth, kSkinHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmLauncher::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  HBRUSH background = CreateSolidBrush(kSkinBackground);
  RECT all{0, 0, kSkinWidth, kSkinHeight};
  FillRect(dc, &all, background);
  DeleteObject(background);
  DrawEdge(dc, &all, EDGE_RAISED, BF_RECT);
  EndPaint(hwnd(), &ps);
}

LRESULT frmLauncher::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case WM_TIMER:
      if (wParam == kLeaveTimer) leaveCheck();
      return 0;
    case WM_MOUSEMOVE:
      // The closed panel opens when the pointer reaches its tab.
      if (!state_.isOpen && static_cast<short>(LOWORD(lParam)) >= kSkinWidth - kTabWidth) doWindowOpen();
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    default:
      return Window::handle(message, wParam, lParam);
  }
}

void frmLauncher::destroyed() { PostQuitMessage(0); }

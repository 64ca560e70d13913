#include "panel/frmLauncher_win32.h"

#include <commctrl.h>

#include <cmath>

#include "archive/extraction_win32.h"
#include "base/library_function_win32.h"
#include "settings/clipboard_win32.h"
#include "base/wide.h"
#include "common/system_libraries_win32.h"
#include "panel/hit_zones.h"
#include "panel/panel_commands.h"
#include "panel/panel_drop_target_win32.h"
#include "panel/panel_load.h"
#include "panel/pointer_tracking.h"
#include "shell/fileBas_win32.h"
#include "shell/launch_win32.h"
#include "settings/frmabout_win32.h"
#include "settings/frmsetting_win32.h"
#include "slots/frmAddSoft_win32.h"
#include "slots/frmOmake_win32.h"
#include "slots/slot_menu.h"
#include "startup/launcherBas_win32.h"

namespace {

constexpr UINT_PTR kLeaveTimer = 2;  // Timer2: 100 ms leave check
constexpr UINT kToolTipMessage = WM_APP + 1;
constexpr UINT kFinishStartMessage = WM_APP + 2;
constexpr COLORREF kLightLine = RGB(0xE0, 0xE0, 0xE0);
constexpr COLORREF kGreyLine = RGB(0x80, 0x80, 0x80);

BOOL CALLBACK addMonitor(HMONITOR handle, HDC, LPRECT, LPARAM list) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  if (GetMonitorInfoW(handle, &info))
    reinterpret_cast<std::vector<Monitor>*>(list)->push_back(
        Monitor{info.rcMonitor.left, info.rcMonitor.top, info.rcMonitor.right, info.rcMonitor.bottom,
                info.rcWork.left, (info.dwFlags & MONITORINFOF_PRIMARY) != 0});
  return TRUE;
}

std::vector<Monitor> monitors() {
  std::vector<Monitor> list;
  EnumDisplayMonitors(nullptr, nullptr, addMonitor, reinterpret_cast<LPARAM>(&list));
  return list;
}

int twipsPerPixel(int axis) {
  HDC screen = GetDC(nullptr);
  const int dpi = GetDeviceCaps(screen, axis);
  ReleaseDC(nullptr, screen);
  return dpi > 0 ? 1440 / dpi : 15;
}

bool anyButtonDown() {
  return (GetKeyState(VK_LBUTTON) & 0x8000) || (GetKeyState(VK_RBUTTON) & 0x8000) ||
         (GetKeyState(VK_MBUTTON) & 0x8000);
}

void fillLine(HDC dc, int left, int top, int right, int bottom, COLORREF colour) {
  RECT line{left, top, right + 1, bottom + 1};
  SetBkColor(dc, colour);
  ExtTextOutW(dc, 0, 0, ETO_OPAQUE, &line, nullptr, 0, nullptr);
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
    return findArchiverLibrary(name);
  }
  void setClipCaption(int index, const std::string& caption) override { menus_.setClipCaption(index, caption); }

 private:
  frmOmake& menus_;
};

// One question to the shell gives both the edge and the thickness.
std::optional<TaskbarRect> queryTaskbar() {
  APPBARDATA query{};
  query.cbSize = sizeof query;
  if (!shell32::SHAppBarMessage(ABM_GETTASKBARPOS, &query)) return std::nullopt;
  return TaskbarRect{static_cast<int>(query.uEdge), query.rc.left, query.rc.top, query.rc.right, query.rc.bottom};
}

void loadCommonControls() {
  using InitFunction = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
  // By name, so that the manifest's version 6 is the one loaded.
  const HMODULE library = LoadLibraryW(L"comctl32.dll");
  const auto init = library ? libraryFunction<InitFunction>(library, "InitCommonControlsEx") : nullptr;
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_WIN95_CLASSES};
  if (init) init(&controls);
}

// A wait of no time lets the window system send what it still holds, the panel as last
// drawn among it, before the work that follows.
void letScreenCatchUp() { MsgWaitForMultipleObjects(0, nullptr, FALSE, 0, QS_ALLINPUT); }

bool isInput(UINT message) {
  return (message >= WM_MOUSEFIRST && message <= WM_MOUSELAST) || message == WM_DROPFILES;
}

}  // namespace

int twipsPerPixelX() { return twipsPerPixel(LOGPIXELSX); }
int twipsPerPixelY() { return twipsPerPixel(LOGPIXELSY); }

frmLauncher::frmLauncher(SettingsStore& store, frmOmake& menus) : store_(store), menus_(menus) {}

frmLauncher::~frmLauncher() { unload(); }

void frmLauncher::show() {
  if (!isLoaded()) {
    load();
    return;
  }
  ShowWindow(hwnd(), SW_SHOWNOACTIVATE);
}

void frmLauncher::load() {
  // Hidden until placed; no taskbar button, never takes the focus. The second click of a
  // double-click arrives as a double-click message, which starts nothing. Files dropped
  // before OLE is up come as the shell's drop message.
  create(L"TarvolinPanel", WS_EX_TOOLWINDOW | WS_EX_TOPMOST | WS_EX_NOACTIVATE | WS_EX_ACCEPTFILES, WS_POPUP, 0, 0,
         kSkinWidth, kSkinHeight, L"Tarvolin", nullptr, CS_DBLCLKS);
  skin_ = std::make_unique<SkinImage>();
  width_ = kSkinWidth * twipsPerPixelX();
  height_ = kSkinHeight * twipsPerPixelY();
  // The height first: the wall the panel closes against depends on it when monitors differ.
  place_.top = readWindowTop(store_);
  clampPanelTop();
  state_.isOpen = true;
  doWindowClose();
  // Shown once in place, so the panel never flashes at the screen's corner. The closed tab
  // shows only the skin's right edge, where no icon reaches: icons wait for the first open.
  setTopmost(hwnd(), 1);
  // Posted ahead of any input, so the rest of the load is done before the pointer is seen.
  PostMessageW(hwnd(), kFinishStartMessage, 0, 0);
}

// The closed tab needs nothing but its place; the rest of the load follows once it is on the
// screen: settings, slots and menus, the archiver libraries' probe, then OLE, which drags from
// Explorer need on this, the user-interface thread, and the drop target, which from then on
// takes every drop in place of the shell's drop message.
void frmLauncher::finishStart() {
  if (started_) return;
  started_ = true;
  UpdateWindow(hwnd());
  letScreenCatchUp();
  Win32LoadEnvironment environment(menus_);
  state_ = loadGlobalState(store_, environment);
  menus_.load();
  // Without OLE the shell's drop message goes on taking drops.
  if (FAILED(ole32::OleInitialize(nullptr))) return;
  dropTarget_ = new PanelDropTarget(hwnd(), *this);
  if (FAILED(ole32::RegisterDragDrop(hwnd(), dropTarget_))) return;
  SetWindowLongPtrW(hwnd(), GWL_EXSTYLE, GetWindowLongPtrW(hwnd(), GWL_EXSTYLE) & ~WS_EX_ACCEPTFILES);
}

// A drop that came before the drop target: no drag passed over the panel, so the zone
// under the drop point decides as the drag would have.
void frmLauncher::droppedEarly(HDROP drop) {
  POINT point{};
  shell32::DragQueryPoint(drop, &point);
  const auto paths = droppedPaths(drop);
  shell32::DragFinish(drop);
  if (dragOverAt(point)) dropped(paths, modifierKeysNow());
}

// The icons are drawn at the first open, before the panel moves out; the tool tip, whose
// library takes a while to load and which shows only after a rest of the pointer, follows
// once the open panel is on the screen.
void frmLauncher::prepareOpening() {
  if (iconsDrawn_) return;
  showIcon();
  PostMessageW(hwnd(), kToolTipMessage, 0, 0);
}

void frmLauncher::createToolTip() {
  if (toolTip_) return;
  // The dialogs opened from the panel come later still: their common controls load here too.
  loadCommonControls();
  toolTip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, 0, 0,
                             0, 0, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.uFlags = TTF_SUBCLASS;
  tool.hwnd = hwnd();
  tool.uId = 1;
  tool.rect = RECT{0, 0, kSkinWidth, kSkinHeight};
  tool.lpszText = const_cast<wchar_t*>(L"");
  SendMessageW(toolTip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  SendMessageW(toolTip_, TTM_SETMAXTIPWIDTH, 0, 400);
  // The pointer may already rest on a zone with a tip.
  if (const auto tip = toolTipFor(state_, state_.hitCode, false)) setToolTip(*tip);
}

// What a press or a drop starts (the open-file dialog, the folder browser, the libraries'
// questions, progress and notices, menus) comes up over the panel: the tool tip of the zone
// it started from would stay on top of it. Meanwhile the tip has no text, which no tip shows
// with; a deactivated control would still show a tip whose delay had begun. Drops nest while
// a question waits.
class frmLauncher::QuietToolTip {
 public:
  explicit QuietToolTip(frmLauncher& panel) : panel_(panel) {
    if (panel_.toolTipQuiet_++ == 0) panel_.putToolTipText({});
  }
  ~QuietToolTip() {
    if (--panel_.toolTipQuiet_ == 0) panel_.putToolTipText(panel_.toolTipText_);
  }
  QuietToolTip(const QuietToolTip&) = delete;
  QuietToolTip& operator=(const QuietToolTip&) = delete;

 private:
  frmLauncher& panel_;
};

int frmLauncher::taskbarInfo(int mode) { return taskbarInfoOf(mode, queryTaskbar()); }

ScreenScale frmLauncher::scale() const { return {twipsPerPixelX(), twipsPerPixelY()}; }

LeftWall frmLauncher::wall() const {
  const int top = static_cast<int>(std::lround(place_.top / static_cast<float>(twipsPerPixelY())));
  const auto taskbar = queryTaskbar();
  return leftWall(monitors(), top, top + kSkinHeight, taskbarInfoOf(0, taskbar), taskbarInfoOf(1, taskbar));
}

void frmLauncher::doWindowOpen() {
  if (state_.isOpen) return;
  prepareOpening();
  moveTo({openPanelLeft(wall(), twipsPerPixelX()), place_.top});
  SetTimer(hwnd(), kLeaveTimer, 100, nullptr);
  state_.isOpen = true;
}

void frmLauncher::doWindowClose() {
  if (!state_.isOpen) return;
  KillTimer(hwnd(), kLeaveTimer);
  moveTo({closedPanelLeft(wall(), twipsPerPixelX(), width_), place_.top});
  state_.hitCode = 0;
  doBtnUp();
  state_.isOpen = false;
}

void frmLauncher::clampPanelTop() {
  const float screenHeight = static_cast<float>(GetSystemMetrics(SM_CYSCREEN) * twipsPerPixelY());
  const auto taskbar = queryTaskbar();
  const float thickness = static_cast<float>(taskbarInfoOf(1, taskbar) * twipsPerPixelY());
  moveTo({place_.left,
          clampPanelTopRule(place_.top, screenHeight, static_cast<float>(height_), taskbarInfoOf(0, taskbar), thickness)});
}

void frmLauncher::moveTo(PanelPlace place) {
  place_ = place;
  const int x = static_cast<int>(std::lround(static_cast<double>(place.left) / twipsPerPixelX()));
  const int y = static_cast<int>(std::lround(static_cast<double>(place.top) / twipsPerPixelY()));
  SetWindowPos(hwnd(), nullptr, x, y, kSkinWidth, kSkinHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

void frmLauncher::leaveCheck() {
  // Nothing to watch while closed: the timer stops until the panel opens again.
  if (!state_.isOpen) {
    KillTimer(hwnd(), kLeaveTimer);
    return;
  }
  POINT pointer;
  if (GetCursorPos(&pointer) && pointerHasLeft(pointer.x, pointer.y, scale(), place_, width_, height_))
    doWindowClose();
}

void frmLauncher::track(int xPixels, int yPixels, bool dragOver) {
  const ScreenScale s = scale();
  trackPointer(state_, *this, SkinPoint{xPixels * s.twipsPerPixelX, yPixels * s.twipsPerPixelY, s.twipsPerPixelX,
                                        s.twipsPerPixelY, width_},
               dragOver);
}

void frmLauncher::press(int button, int xPixels, int yPixels, WPARAM keys) {
  if (!pressDrawsFrame(button, state_.hitCode)) return;
  SetCapture(hwnd());
  pressed_ = true;
  InvalidateRect(hwnd(), nullptr, FALSE);
  UpdateWindow(hwnd());
  const ScreenScale s = scale();
  // The press carries Shift and Ctrl; Alt is read as held now, never from the thread's stale state.
  const int shift = modifierBits(keys & MK_SHIFT, keys & MK_CONTROL, (modifierKeysNow() & 4) != 0);
  {
    QuietToolTip quiet(*this);
    runPress(state_, store_, *this,
             Press{button, xPixels * s.twipsPerPixelX, yPixels * s.twipsPerPixelY, place_.top, shift});
  }
  // A message box or menu may have taken the release: end the press here then.
  if (isLoaded() && !dragging_ && !anyButtonDown()) endOfPress();
}

void frmLauncher::endOfPress() {
  dragging_ = false;
  if (GetCapture() == hwnd()) ReleaseCapture();
  doBtnUp();
  SetTimer(hwnd(), kLeaveTimer, 100, nullptr);
  if (!state_.isOpen) return;
  clampPanelTop();
  moveTo(releasePlace(place_, GetSystemMetrics(SM_CXSCREEN) * twipsPerPixelX(), width_));
}

void frmLauncher::followDrag() {
  POINT pointer;
  if (GetCursorPos(&pointer))
    moveTo(dragPlace(pointer.x, pointer.y, scale(), grabX_, grabY_, state_.close_mode, place_));
}

void frmLauncher::doBtnUp() {
  pressed_ = false;
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void frmLauncher::setToolTip(const std::string& text) {
  toolTipText_ = text;
  if (toolTipQuiet_ == 0) putToolTipText(text);
}

void frmLauncher::putToolTipText(const std::string& text) {
  if (!toolTip_) return;  // made just after the first open, with the tip of that moment
  const std::wstring wide = text::widen(text);
  TOOLINFOW tool{};
  tool.cbSize = sizeof tool;
  tool.hwnd = hwnd();
  tool.uId = 1;
  tool.lpszText = const_cast<wchar_t*>(wide.c_str());
  SendMessageW(toolTip_, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
  if (wide.empty()) SendMessageW(toolTip_, TTM_POP, 0, 0);
}

void frmLauncher::showIcon() {
  iconsDrawn_ = true;
  skin_->drawIcons(state_);
  InvalidateRect(hwnd(), nullptr, FALSE);
}

void frmLauncher::paintIndicator(bool on) {
  if (!on) {
    skin_->reset();
    return showIcon();
  }
  skin_->paintIndicator();
  InvalidateRect(hwnd(), nullptr, FALSE);
}

UINT frmLauncher::trackMenu(HMENU menu, UINT flags) {
  POINT pointer;
  GetCursorPos(&pointer);
  // The menu closes on a click elsewhere only while its owner is in the foreground.
  SetForegroundWindow(hwnd());
  const UINT command = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_NONOTIFY | flags, pointer.x, pointer.y, 0, hwnd(), nullptr);
  PostMessageW(hwnd(), WM_NULL, 0, 0);
  return command;
}

void frmLauncher::popupSlotMenu() {
  switch (trackMenu(menus_.slotMenu(), TPM_RIGHTBUTTON)) {
    case frmOmake::kTargetCommand: return openTargetFolder(state_, *this);
    case frmOmake::kRegisterCommand: return openRegisterDialog();
    case frmOmake::kDeleteCommand: return deleteSlotSetting(state_, store_, *this);
    default: return;
  }
}

void frmLauncher::popupClipMenu() {
  preparePasteItem(*this);
  const UINT command = trackMenu(menus_.clipMenu(), 0);
  if (command == frmOmake::kPasteCommand) return pasteIntoClipAssist(state_, *this);
  const int entry = static_cast<int>(command) - static_cast<int>(frmOmake::kFirstClipCommand);
  if (entry >= 0 && entry < kClipCount) copyClipEntry(state_, *this, entry);
}

bool frmLauncher::clipboardHasText() { return clipboard::hasText(); }

bool frmLauncher::clipboardHasDdeLink() { return clipboard::hasDdeLink(); }

std::string frmLauncher::clipboardText() { return clipboard::text(); }

void frmLauncher::putOnClipboard(const std::string& text) { clipboard::putText(hwnd(), text); }

void frmLauncher::setPasteItem(const std::string& caption, bool enabled) { menus_.setPasteItem(caption, enabled); }

void frmLauncher::setClipCaption(int index, const std::string& caption) { menus_.setClipCaption(index, caption); }

// The dialog enables the panel again when it unloads.
void frmLauncher::openRegisterDialog() {
  doWindowClose();
  // An open dialog is never replaced under its own running handler: it only comes forward.
  if (addSoft_ && addSoft_->isLoaded()) {
    SetForegroundWindow(addSoft_->hwnd());
    return;
  }
  EnableWindow(hwnd(), FALSE);
  addSoft_ = std::make_unique<frmAddSoft>(state_, store_, *this, hwnd());
  addSoft_->show();
}

// The panel is closed already; the dialog enables it again when it unloads.
void frmLauncher::showSettings() {
  EnableWindow(hwnd(), FALSE);
  if (!about_) about_ = std::make_unique<frmabout>(state_, hwnd());
  if (!settings_ || !settings_->isLoaded())
    settings_ = std::make_unique<frmsetting>(state_, store_, menus_, *about_, hwnd());
  settings_->show();
}

void frmLauncher::startDrag(int xTwips, int yTwips) {
  grabX_ = xTwips;
  grabY_ = yTwips;
  dragging_ = true;
  KillTimer(hwnd(), kLeaveTimer);
}

void frmLauncher::exitProgram() { DestroyWindow(hwnd()); }

void frmLauncher::message(std::string_view text) { showMessage(hwnd(), text); }

bool frmLauncher::askYesNo(std::string_view text) { return ::askYesNo(hwnd(), text); }

std::string frmLauncher::browseForFolder() { return fileBas::browseForFolder(hwnd()); }

bool frmLauncher::startCommandLine(const std::string& commandLine, WindowState state) {
  return startProcess(commandLine, state);
}

bool frmLauncher::shellOpen(const std::string& file, const std::string& parameters, const std::string& folder) {
  return shellOpenFile(hwnd(), file, parameters, folder);
}

bool frmLauncher::fileExists(const std::string& path) {
  return GetFileAttributesW(text::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

std::string frmLauncher::openArchiveDialog() {
  return fileBas::openFileDialog(hwnd(), kArchiveFilter, fileBas::currentFolder());
}

bool frmLauncher::folderExists(const std::string& path) { return fileBas::folderExists(path); }

bool frmLauncher::makeFolder(const std::string& path) { return fileBas::makeFolder(path); }

bool frmLauncher::removeEmptyFolder(const std::string& path) { return fileBas::removeEmptyFolder(path); }

bool frmLauncher::extractLzh(const std::string& archive, const std::string& destination) {
  return extractLzhWith(state_.lhaLibraryPath, hwnd(), lzhCommandLine(archive, destination));
}

bool frmLauncher::extractZip(const std::string& archive, const std::string& destination) {
  return extractZipWith(state_.zipLibraryPath, hwnd(), zipCommandLine(archive, destination));
}

void frmLauncher::deleteToRecycleBin(const std::string& paths) { fileBas::deleteToRecycleBin(hwnd(), paths); }

void frmLauncher::deleteCompletely(const std::string& paths) { fileBas::deleteCompletely(hwnd(), paths); }

std::string frmLauncher::expandEnvironment(const std::string& text) { return ::expandEnvironment(text); }

std::string frmLauncher::programFolder() { return fileBas::programFolder(); }

bool frmLauncher::dragOverAt(POINT client) {
  track(client.x, client.y, true);
  if (state_.hitCode == kArchive) return true;
  return isSlotCode(state_.hitCode) && state_.slot(state_.hitCode).file_name != kEmptySlotText;
}

// The program the files came from is in front while it waits for the drop to end; the
// panel comes forward so that the questions the drop asks get the keyboard.
void frmLauncher::dropped(const std::vector<std::string>& paths, int modifiers) {
  QuietToolTip quiet(*this);
  SetForegroundWindow(hwnd());
  fileBas::processPendingMessages();
  dropFiles(state_, *this, paths, modifiers);
}

void frmLauncher::drawFrame(HDC dc) const {
  const auto frame = frameOf(state_.hitCode);
  if (!frame) return;
  const auto [l, t, r, b] = *frame;
  const COLORREF topLeft = pressed_ ? kGreyLine : kLightLine;
  const COLORREF bottomRight = pressed_ ? kLightLine : kGreyLine;
  fillLine(dc, l, t, r, t, topLeft);
  fillLine(dc, l, t, l, b, topLeft);
  fillLine(dc, l, b, r, b, bottomRight);
  fillLine(dc, r, t, r, b, bottomRight);
}

void frmLauncher::paint() {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd(), &ps);
  skin_->copyTo(dc);
  drawFrame(dc);
  EndPaint(hwnd(), &ps);
}

LRESULT frmLauncher::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  // Input sent by another program can overtake the posted rest of the load: the load goes first.
  if (!started_ && isInput(message)) finishStart();
  const int x = static_cast<short>(LOWORD(lParam));
  const int y = static_cast<short>(HIWORD(lParam));
  switch (message) {
    case WM_PAINT:
      paint();
      return 0;
    case kToolTipMessage:
      letScreenCatchUp();
      createToolTip();
      return 0;
    case kFinishStartMessage:
      finishStart();
      return 0;
    case WM_DROPFILES:
      droppedEarly(reinterpret_cast<HDROP>(wParam));
      return 0;
    case WM_TIMER:
      if (wParam == kLeaveTimer) leaveCheck();
      return 0;
    case WM_MOUSEMOVE:
      if (dragging_) {
        followDrag();
      } else {
        track(x, y, false);
      }
      return 0;
    case WM_LBUTTONDOWN: press(kLeftButton, x, y, wParam); return 0;
    case WM_RBUTTONDOWN: press(kRightButton, x, y, wParam); return 0;
    case WM_MBUTTONDOWN: press(kMiddleButton, x, y, wParam); return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP:
      endOfPress();
      return 0;
    case WM_CAPTURECHANGED:
      // A drag whose capture was taken away never sees its button-up: end it here.
      if (dragging_) endOfPress();
      return 0;
    case WM_QUERYENDSESSION:
      // Logoff and shutdown end the program without its exit command: keep the height now.
      storePanelTop(store_, place_.top);
      return TRUE;
    case WM_ENDSESSION:
      if (wParam) storePanelTop(store_, place_.top);
      return 0;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_DESTROY:
      if (dropTarget_) ole32::RevokeDragDrop(hwnd());
      return 0;
    default:
      return Window::handle(message, wParam, lParam);
  }
}

void frmLauncher::destroyed() {
  if (dropTarget_) dropTarget_->Release();
  dropTarget_ = nullptr;
  PostQuitMessage(0);
}

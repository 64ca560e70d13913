#include "panel/frmLauncher_win32.h"

#include <windows.h>
#include <shellapi.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "base/wide.h"
#include "panel/hit_zones.h"
#include "slots/frmOmake_win32.h"
#include "startup/global_state.h"
#include "startup/registry_store_win32.h"
#include "support/fake_store.h"
#include "support/file_list_win32.h"
#include "support/files_win32.h"
#include "support/launcher_process_win32.h"

namespace {

// The thickness of a taskbar at the bottom of the screen as the shell answers, else 0.
int bottomTaskbarThickness() {
  APPBARDATA data{};
  data.cbSize = sizeof data;
  if (!SHAppBarMessage(ABM_GETTASKBARPOS, &data) || data.uEdge != ABE_BOTTOM) return 0;
  return data.rc.bottom - data.rc.top;
}

// bottomTaskbar: what the shell answers while the launcher runs, as the launcher saw it.
RECT panelRectAfterStart(const char* windowtop, int* bottomTaskbar = nullptr) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  if (windowtop) writeSetting(store, keys::windowtop, windowtop);
  LauncherProcess launcher;
  HWND panel = launcher.waitForPanel(10000);
  RECT place{};
  if (panel) GetWindowRect(panel, &place);
  if (bottomTaskbar) *bottomTaskbar = bottomTaskbarThickness();
  return place;
}

int screenHeight() { return GetSystemMetrics(SM_CYSCREEN); }

// Handles this thread's messages until the condition holds or the time is up.
bool pumpUntil(const std::function<bool()>& condition, DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  while (!condition()) {
    if (GetTickCount64() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&message);
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
  }
  return true;
}

// The panel window in the test's own process, on a store in memory.
class PanelInProcess {
 public:
  explicit PanelInProcess(const char* windowtop = nullptr, std::map<std::string, std::string> settings = {}) {
    store.values = std::move(settings);
    if (windowtop) store.values[std::string(keys::windowtop)] = windowtop;
    panel.show();
  }
  ~PanelInProcess() {
    panel.unload();
    menus.unload();
    // The panel ends the message loop when it goes; the test's thread keeps its own.
    MSG quit;
    while (PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
  }
  int left() const {
    RECT place{};
    GetWindowRect(panel.hwnd(), &place);
    return place.left;
  }

  FakeStore store;
  frmOmake menus;
  frmLauncher panel{store, menus};
};

}  // namespace

TEST(PanelWindow, SitsClosedAtTheLeftEdgeAtTheStoredHeightTopmostWithoutTaskbarButton) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  LauncherProcess launcher;
  HWND panel = launcher.waitForPanel(10000);
  ASSERT_NE(panel, nullptr);
  RECT place{};
  GetWindowRect(panel, &place);
  EXPECT_EQ(place.left, -75);  // only the rightmost 2 pixels show
  EXPECT_EQ(place.right, 2);
  EXPECT_EQ(place.top, 20);  // 300 twips
  EXPECT_EQ(place.bottom - place.top, 239);
  const LONG_PTR exStyle = GetWindowLongPtrW(panel, GWL_EXSTYLE);
  EXPECT_TRUE(exStyle & WS_EX_TOPMOST);
  EXPECT_TRUE(exStyle & WS_EX_TOOLWINDOW);
  EXPECT_FALSE(exStyle & WS_EX_APPWINDOW);
  const LONG_PTR style = GetWindowLongPtrW(panel, GWL_STYLE);
  EXPECT_FALSE(style & WS_CAPTION);
  EXPECT_FALSE(style & WS_THICKFRAME);
  clearSettings();
}

TEST(PanelWindow, StoredHeightOutsideTheScreenIsPulledBack) {
  const RECT above = panelRectAfterStart("-500");
  EXPECT_EQ(above.top, 0);
  int taskbar = -1;
  const RECT below = panelRectAfterStart("99999", &taskbar);
  EXPECT_EQ(below.bottom, screenHeight() - taskbar) << "right above a bottom taskbar, if any";
  const RECT nonsense = panelRectAfterStart("abc");
  EXPECT_EQ(nonsense.top, 20);
  clearSettings();
}

TEST(PanelWindow, OpensOnlyFromItsTab) {
  clearSettings();
  RegistryStore store;
  writeBool(store, keys::logo_check, false);
  LauncherProcess launcher;
  HWND panel = launcher.waitForPanel(10000);
  ASSERT_NE(panel, nullptr);
  auto leftEdge = [panel] {
    RECT place{};
    GetWindowRect(panel, &place);
    return place.left;
  };
  // The real pointer waits where the open panel will be, so that the leave check,
  // which reads the real pointer, keeps it open however late the test reads the place.
  ASSERT_TRUE(SetCursorPos(30, 100));
  // Sent, not posted: the move has happened when the call returns.
  SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(30, 100));  // not on the tab: stays closed
  EXPECT_EQ(leftEdge(), -75);
  SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(70, 100));  // on the tab
  EXPECT_EQ(leftEdge(), 0);
  clearSettings();
}

// A drag whose mouse capture is taken away ends as a button-up would: the leave check
// runs again and closes the panel once the pointer is away from it.
TEST(PanelWindow, LostCaptureEndsTheDrag) {
  PanelInProcess shown;
  const HWND panel = shown.panel.hwnd();
  SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(76, 100));  // on the tab
  ASSERT_EQ(shown.left(), 0);
  SendMessageW(panel, WM_MOUSEMOVE, 0, MAKELPARAM(20, 7));
  SendMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(20, 7));  // the drag bar
  ASSERT_EQ(GetCapture(), panel);
  SetCursorPos(600, 400);
  const HWND other = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  SetCapture(other);
  EXPECT_TRUE(pumpUntil([&] { return shown.left() == -75; }, 3000)) << shown.left();
  ReleaseCapture();
  DestroyWindow(other);
}

// While files are dragged, the program they come from is in front; a drop brings the
// panel forward, so that the questions the drop asks come up with the keyboard.
TEST(PanelWindow, DropBringsThePanelToTheFront) {
  PanelInProcess shown;
  const HWND source = CreateWindowExW(0, L"STATIC", L"drag source", WS_POPUP | WS_VISIBLE, 300, 300, 50, 50, nullptr,
                                      nullptr, nullptr, nullptr);
  ASSERT_TRUE(SetForegroundWindow(source));
  ASSERT_EQ(GetForegroundWindow(), source);
  shown.panel.dropped({}, 0);  // nothing to extract: only where the drop leaves the keyboard shows
  EXPECT_EQ(GetForegroundWindow(), shown.panel.hwnd());
  DestroyWindow(source);
}

// Logoff and shutdown keep the panel's height as the exit command does.
TEST(PanelWindow, EndOfSessionStoresTheHeightAsTheExitCommandDoes) {
  for (const UINT message : {UINT{WM_QUERYENDSESSION}, UINT{WM_ENDSESSION}}) {
    PanelInProcess shown("1800");
    const HWND panel = shown.panel.hwnd();
    RECT place{};
    GetWindowRect(panel, &place);
    ASSERT_EQ(place.top, 120);
    shown.store.writes.clear();
    const LRESULT answer = SendMessageW(panel, message, TRUE, 0);
    if (message == WM_QUERYENDSESSION) {
      EXPECT_TRUE(answer);  // the session may end
    }
    EXPECT_EQ(shown.store.writes, (std::vector<std::pair<std::string, std::string>>{{"windowtop", "1800"}})) << message;
    EXPECT_TRUE(IsWindow(panel));
  }
}

namespace {

std::string fileText(const std::wstring& path) {
  std::ifstream in(std::filesystem::path(path), std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

}  // namespace

// Files dropped before the drop target is up come as the shell's drop message, and act as an
// OLE drop there would: the file starts the program of the slot under the drop point. The
// panel's first input, the move onto its tab, comes ahead of the posted rest of its load
// here, so the slot is there only if the load is finished before that move is handled.
TEST(PanelWindow, ShellDropMessageStartsTheSlotProgramWithTheFile) {
  const std::wstring log = binFolder() + L"shell_drop.log";
  FileRemovedOnExit removed(log);
  SetEnvironmentVariableW(L"TARVOLIN_RECORDER_LOG", log.c_str());
  const std::string recorder = text::narrow(binFolder()) + "recorder.exe";
  PanelInProcess shown(nullptr, {{"file_name3", recorder}, {"kubetu3", "1"}});
  const SquareCorner square = slotSquare(3);
  const POINT point{square.x + 16, square.y + 16};
  // The open panel stays open while the real pointer rests on the drop point.
  ASSERT_TRUE(SetCursorPos(point.x, point.y + 20));
  SendMessageW(shown.panel.hwnd(), WM_MOUSEMOVE, 0, MAKELPARAM(76, 100));
  ASSERT_EQ(shown.left(), 0);
  SendMessageW(shown.panel.hwnd(), WM_DROPFILES, reinterpret_cast<WPARAM>(fileList({L"C:\\書類\\メモ 1.txt"}, point)),
               0);
  // Only the path with a space is quoted.
  const std::string expected = recorder + " \"C:\\書類\\メモ 1.txt\"\n";
  EXPECT_TRUE(pumpUntil([&] { return fileText(log) == expected; }, 10000)) << fileText(log);
  SetEnvironmentVariableW(L"TARVOLIN_RECORDER_LOG", nullptr);
}

#include "startup/launcherBas_win32.h"

#include <sddl.h>

#include <string>

#include "panel/frmLauncher_win32.h"
#include "settings/frmabout_win32.h"
#include "settings/frmsetting_win32.h"
#include "slots/frmAddSoft_win32.h"
#include "slots/frmOmake_win32.h"
#include "startup/frmmsg_win32.h"
#include "startup/frmstarting_win32.h"
#include "startup/registry_store_win32.h"
#include "startup/startup_rules.h"

namespace {

constexpr DWORD kLogoMilliseconds = 2000;

// The logged-on user's SID as text, so that each user has an instance of their own.
std::wstring userSid() {
  HANDLE token = nullptr;
  std::wstring sid = L"unknown";
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return sid;
  BYTE buffer[256];
  DWORD size = 0;
  if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size)) {
    wchar_t* textSid = nullptr;
    if (ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &textSid)) {
      sid = textSid;
      LocalFree(textSid);
    }
  }
  CloseHandle(token);
  return sid;
}

// Held for the process's life; a second instance finds it taken. The name is machine-wide,
// so the same user in a second session (fast user switching, remote desktop) finds it too.
bool claimSingleInstance() {
  const std::wstring name = L"Global\\Tarvolin.Launcher." + userSid();
  CreateMutexW(nullptr, TRUE, name.c_str());
  return GetLastError() != ERROR_ALREADY_EXISTS && GetLastError() != ERROR_ACCESS_DENIED;
}

// Waits while keeping the windows painted and the program's own posted work going (the
// panel's load finishes meanwhile); input waits until the end.
void waitPainting(DWORD milliseconds) {
  const ULONGLONG end = GetTickCount64() + milliseconds;
  for (ULONGLONG now = GetTickCount64(); now < end; now = GetTickCount64()) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, static_cast<DWORD>(end - now), QS_PAINT);
    MSG message;
    while (PeekMessageW(&message, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) DispatchMessageW(&message);
    while (PeekMessageW(&message, nullptr, WM_APP, 0xBFFF, PM_REMOVE)) DispatchMessageW(&message);
  }
}

bool displayHas256Colours(bool msgCheck) {
  HDC screen = GetDC(nullptr);
  const int planes = GetDeviceCaps(screen, PLANES);
  const int bits = GetDeviceCaps(screen, BITSPIXEL);
  ReleaseDC(nullptr, screen);
  return showsColourNotice(planes, bits, msgCheck);
}

int runMessageLoop(const frmmsg& notice) {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    if (notice.isLoaded() && IsDialogMessageW(notice.hwnd(), &message)) continue;
    if (frmAddSoft::dialogMessage(message)) continue;
    if (frmsetting::dialogMessage(message) || frmabout::dialogMessage(message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  return static_cast<int>(message.wParam);
}

}  // namespace

int setTopmost(HWND form, short mode) {
  if (mode != 0 && mode != 1) return 0;
  const HWND band = mode == 1 ? HWND_TOPMOST : HWND_NOTOPMOST;
  return SetWindowPos(form, band, 0, 0, 0, 0, SWP_SHOWWINDOW | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

int Main() {
  if (!claimSingleInstance()) return 0;
  RegistryStore store;
  frmOmake menus;
  frmLauncher panel(store, menus);

  if (readLogoCheck(store)) {
    frmstarting logo;
    logo.show();
    setTopmost(logo.hwnd(), 1);
    panel.show();
    waitPainting(kLogoMilliseconds);
  }

  frmmsg notice;
  if (displayHas256Colours(readMsgCheck(store, true))) {
    notice.show(
        [&](bool ticked) {
          panel.show();
          writeBool(store, keys::msg_check, !ticked);
        },
        [&] {
          if (!panel.isLoaded()) PostQuitMessage(0);
        });
  } else {
    panel.show();
  }
  return runMessageLoop(notice);
}

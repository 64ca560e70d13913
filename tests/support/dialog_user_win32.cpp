#include "support/dialog_user_win32.h"

namespace {

struct Found {
  DWORD processId;
  HWND other;
  HWND dialog = nullptr;
  std::wstring title;
};

BOOL CALLBACK findDialog(HWND window, LPARAM context) {
  auto* found = reinterpret_cast<Found*>(context);
  DWORD owner = 0;
  GetWindowThreadProcessId(window, &owner);
  wchar_t name[32] = {};
  GetClassNameW(window, name, 32);
  if (owner != found->processId || window == found->other || !IsWindowVisible(window) ||
      lstrcmpW(name, L"#32770") != 0)
    return TRUE;
  wchar_t title[256] = {};
  GetWindowTextW(window, title, 256);
  found->dialog = window;
  found->title = title;
  return FALSE;
}

Found find(HWND other) {
  for (int i = 0; i < 200; ++i) {
    Found found{GetCurrentProcessId(), other, nullptr, {}};
    EnumWindows(findDialog, reinterpret_cast<LPARAM>(&found));
    if (found.dialog && IsWindowEnabled(found.dialog)) {
      // A round trip through the dialog's thread: it has finished filling itself and
      // waits in its message loop.
      SendMessageTimeoutW(found.dialog, WM_NULL, 0, 0, SMTO_NORMAL, 5000, nullptr);
      return found;
    }
    Sleep(50);
  }
  return Found{GetCurrentProcessId(), other, nullptr, {}};
}

}  // namespace

HWND waitForDialog(HWND other) { return find(other).dialog; }

bool waitUntilClosed(HWND dialog) {
  for (int i = 0; i < 400 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(25);
  return !IsWindow(dialog) || !IsWindowVisible(dialog);
}

DialogUser::DialogUser(std::function<void(HWND, const std::wstring&)> answer)
    : thread_([this, answer] {
        const Found found = find(nullptr);
        if (!found.dialog) return;
        answer(found.dialog, found.title);
        answered_ = true;
      }) {}

DialogUser::~DialogUser() { join(); }

void DialogUser::join() {
  if (thread_.joinable()) thread_.join();
}

bool DialogUser::answered() {
  join();
  return answered_;
}

void pressButton(HWND dialog, int button) {
  PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), 0);
}

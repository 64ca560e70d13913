#include "library/library_dialogs_win32.h"

#include <commctrl.h>

#include "common/printable.h"
#include "common/secret.h"
#include "base/wide.h"
#include "library/dialog_template_win32.h"
#include "library/dialog_text.h"
#include "library/failure_message.h"
#include "library/library_call_win32.h"

namespace archiver {
namespace {

constexpr ULONGLONG kQuietMilliseconds = 300;  // extractions shorter than this show no window
constexpr ULONGLONG kUpdateMilliseconds = 50;
constexpr int kMemberText = 101;
constexpr int kProgressBar = 102;
constexpr int kAmountText = 103;
constexpr int kBarSteps = 1000;

enum OverwriteButton : int { kOverwrite = 201, kOverwriteAll, kSkip, kSkipAll, kKeepBoth };
constexpr int kPasswordEdit = 301;
constexpr int kSkipMember = 302;
constexpr int kLongestPassword = 256;

INT_PTR CALLBACK progressProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    SendDlgItemMessageW(window, kProgressBar, PBM_SETRANGE32, 0, kBarSteps);
    return TRUE;
  }
  const bool cancel = (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) || message == WM_CLOSE;
  if (!cancel) return FALSE;
  *reinterpret_cast<bool*>(GetWindowLongPtrW(window, DWLP_USER)) = true;
  EnableWindow(GetDlgItem(window, IDCANCEL), FALSE);
  return TRUE;
}

INT_PTR CALLBACK overwriteProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
  if (message == WM_INITDIALOG) return TRUE;
  if (message == WM_CLOSE) return EndDialog(window, IDCANCEL);
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if ((id >= kOverwrite && id <= kKeepBoth) || id == IDCANCEL) EndDialog(window, id);
  return TRUE;
}

// Takes the typed text out of the edit box and clears the box.
void takePassword(HWND window, std::string& password) {
  const HWND edit = GetDlgItem(window, kPasswordEdit);
  std::wstring typed(static_cast<std::size_t>(GetWindowTextLengthW(edit)) + 1, L'\0');
  typed.resize(static_cast<std::size_t>(GetWindowTextW(edit, typed.data(), static_cast<int>(typed.size()))));
  password = text::narrow(typed);
  typed.assign(typed.size(), L'\0');
  SetWindowTextW(edit, L"");
}

INT_PTR CALLBACK passwordProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    SendDlgItemMessageW(window, kPasswordEdit, EM_LIMITTEXT, kLongestPassword, 0);
    SetFocus(GetDlgItem(window, kPasswordEdit));
    return FALSE;  // the focus is set
  }
  if (message == WM_CLOSE) return EndDialog(window, IDCANCEL);
  if (message != WM_COMMAND) return FALSE;
  const int id = LOWORD(wParam);
  if (id == IDOK) takePassword(window, *reinterpret_cast<std::string*>(GetWindowLongPtrW(window, DWLP_USER)));
  if (id == IDOK || id == kSkipMember || id == IDCANCEL) EndDialog(window, id);
  return TRUE;
}

OverwriteAnswer answerOf(INT_PTR button) {
  switch (button) {
    case kOverwrite: return OverwriteAnswer::Overwrite;
    case kOverwriteAll: return OverwriteAnswer::OverwriteAll;
    case kSkip: return OverwriteAnswer::Skip;
    case kSkipAll: return OverwriteAnswer::SkipAll;
    case kKeepBoth: return OverwriteAnswer::KeepBoth;
    default: return OverwriteAnswer::Cancel;
  }
}

std::wstring factsLine(const std::string& label, const std::optional<FileFacts>& facts) {
  if (!facts) return text::widen(label + ": (読み取れません)");
  return text::widen(fileFactsLine(label, facts->size, localCivilTime(facts->mtime)));
}

std::wstring fileNameOf(const std::wstring& path) {
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

}  // namespace

DialogCallbacks::DialogCallbacks(HWND owner, std::wstring title, std::wstring archivePath)
    : owner_(IsWindow(owner) ? owner : nullptr),
      title_(std::move(title)),
      archivePath_(std::move(archivePath)),
      started_(GetTickCount64()) {}

DialogCallbacks::~DialogCallbacks() { closeProgressWindow(); }

OverwriteAnswer DialogCallbacks::askOverwrite(const OverwriteQuestion& question) {
  DialogTemplate layout(title_, 262, 116);
  layout.addStatic(-1, L"次のファイルはすでにあります。上書きしますか？", 7, 7, 248, 10);
  layout.addStatic(-1, text::widen(printable(question.path)), 7, 20, 248, 22);
  layout.addStatic(-1, factsLine("既存のファイル", question.onDisk), 7, 46, 248, 10);
  layout.addStatic(-1, factsLine("書庫のファイル", question.inArchive), 7, 58, 248, 10);
  layout.addButton(kOverwrite, L"上書き(&Y)", 7, 74, 78, 14, true);
  layout.addButton(kOverwriteAll, L"すべて上書き(&A)", 92, 74, 78, 14);
  layout.addButton(kSkip, L"スキップ(&N)", 177, 74, 78, 14);
  layout.addButton(kSkipAll, L"すべてスキップ(&S)", 7, 94, 78, 14);
  layout.addButton(kKeepBoth, L"両方残す(&K)", 92, 94, 78, 14);
  layout.addButton(IDCANCEL, L"中止", 177, 94, 78, 14);
  return answerOf(DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.get(), dialogParent(), overwriteProc, 0));
}

PasswordAnswer DialogCallbacks::askPassword(const std::string& member, bool wrong, std::string& password) {
  DialogTemplate layout(L"パスワードの入力", 262, 106);
  layout.addStatic(-1, L"書庫: " + fileNameOf(archivePath_), 7, 7, 248, 10, SS_PATHELLIPSIS);
  layout.addStatic(-1, L"ファイル: " + text::widen(printable(member)), 7, 20, 248, 10, SS_PATHELLIPSIS);
  layout.addStatic(-1, wrong ? L"パスワードが違います。" : L"パスワードを入力してください。", 7, 36, 248, 10);
  layout.addControl(kPasswordEdit, L"EDIT", ES_PASSWORD | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 50, 248, 14);
  layout.addButton(IDOK, L"OK", 92, 80, 52, 14, true);
  layout.addButton(kSkipMember, L"スキップ", 148, 80, 52, 14);
  layout.addButton(IDCANCEL, L"中止", 204, 80, 52, 14);
  std::string typed;
  const INT_PTR button = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), layout.get(), dialogParent(), passwordProc,
                                                 reinterpret_cast<LPARAM>(&typed));
  if (button == IDOK) password = typed;
  wipe(typed);
  if (button == IDOK) return PasswordAnswer::Given;
  return button == kSkipMember ? PasswordAnswer::Skip : PasswordAnswer::Cancel;
}

bool DialogCallbacks::progress(const std::string& member, std::uint64_t done, std::uint64_t total) {
  const ULONGLONG now = GetTickCount64();
  if (now - lastUpdate_ < kUpdateMilliseconds) return !cancelled_;
  lastUpdate_ = now;
  if (!window_ && now - started_ >= kQuietMilliseconds) showProgressWindow();
  if (window_) {
    if (member != shownMember_) {
      shownMember_ = member;
      SetDlgItemTextW(window_, kMemberText, text::widen(printable(member)).c_str());
    }
    const auto step = total == 0 ? 0 : static_cast<WPARAM>(done >= total ? kBarSteps : done * kBarSteps / total);
    SendDlgItemMessageW(window_, kProgressBar, PBM_SETPOS, step, 0);
    SetDlgItemTextW(window_, kAmountText, text::widen(progressAmountText(done, total)).c_str());
    pumpMessages();
  }
  return !cancelled_;
}

void DialogCallbacks::showProgressWindow() {
  INITCOMMONCONTROLSEX controls{sizeof controls, ICC_PROGRESS_CLASS};
  InitCommonControlsEx(&controls);
  DialogTemplate layout(title_, 240, 90);
  layout.addStatic(-1, L"展開中: " + fileNameOf(archivePath_), 7, 7, 226, 10, SS_ENDELLIPSIS);
  layout.addStatic(kMemberText, L"", 7, 20, 226, 10, SS_PATHELLIPSIS);
  layout.addControl(kProgressBar, PROGRESS_CLASSW, 0, 7, 34, 226, 10);
  layout.addStatic(kAmountText, L"", 7, 48, 226, 10, SS_CENTER);
  layout.addButton(IDCANCEL, L"キャンセル", 93, 68, 54, 14, true);
  window_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), layout.get(), owner_, progressProc,
                                       reinterpret_cast<LPARAM>(&cancelled_));
  if (!window_) return;
  if (owner_ && IsWindowEnabled(owner_)) {
    EnableWindow(owner_, FALSE);  // one extraction at a time from the caller's window
    ownerDisabled_ = true;
  }
  ShowWindow(window_, SW_SHOW);
  UpdateWindow(window_);
}

void DialogCallbacks::closeProgressWindow() {
  if (ownerDisabled_) EnableWindow(owner_, TRUE);
  ownerDisabled_ = false;
  if (window_) DestroyWindow(window_);
  window_ = nullptr;
}

void DialogCallbacks::pumpMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));  // for the caller's own loop
      cancelled_ = true;
      return;
    }
    if (window_ && IsDialogMessageW(window_, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

void showFailure(HWND owner, const std::wstring& title, const ExtractReport& report, const std::string& archivePath) {
  const std::string text = failureMessage(report, archivePath);
  if (!text.empty()) showNotice(owner, title, text);
}

void showNotice(HWND owner, const std::wstring& title, const std::string& text) {
  MessageBoxW(IsWindow(owner) ? owner : nullptr, text::widen(text).c_str(), title.c_str(),
              MB_OK | MB_ICONEXCLAMATION | (owner ? 0 : MB_SETFOREGROUND));
}

}  // namespace archiver

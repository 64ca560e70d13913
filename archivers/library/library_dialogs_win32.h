#pragma once
// Our libraries' own dialogs: progress with Cancel once an extraction lasts
// more than a moment, the question before replacing a file, the password of an
// encrypted member, and the message box that reports failures. All are owned by the caller's window when one is given.
#include <windows.h>

#include <cstdint>
#include <string>

#include "common/extract_types.h"

namespace archiver {

class DialogCallbacks : public ExtractCallbacks {
 public:
  // title: the library's name, the caption of every dialog.
  DialogCallbacks(HWND owner, std::wstring title, std::wstring archivePath);
  ~DialogCallbacks() override;
  DialogCallbacks(const DialogCallbacks&) = delete;
  DialogCallbacks& operator=(const DialogCallbacks&) = delete;

  OverwriteAnswer askOverwrite(const OverwriteQuestion& question) override;
  PasswordAnswer askPassword(const std::string& member, bool wrong, std::string& password) override;
  bool progress(const std::string& member, std::uint64_t done, std::uint64_t total) override;

  // The window the progress dialog shows in, or nullptr before it appears.
  HWND progressWindow() const { return window_; }

 private:
  void showProgressWindow();
  void closeProgressWindow();
  void pumpMessages();
  HWND dialogParent() const { return window_ ? window_ : owner_; }

  HWND owner_;
  std::wstring title_;
  std::wstring archivePath_;
  HWND window_ = nullptr;
  bool ownerDisabled_ = false;
  bool cancelled_ = false;
  ULONGLONG started_;
  ULONGLONG lastUpdate_ = 0;
  std::string shownMember_;
};

// Tells the user what failed, if anything did (see failureMessage).
void showFailure(HWND owner, const std::wstring& title, const ExtractReport& report, const std::string& archivePath);

// A plain message with the exclamation icon.
void showNotice(HWND owner, const std::wstring& title, const std::string& text);

}  // namespace archiver

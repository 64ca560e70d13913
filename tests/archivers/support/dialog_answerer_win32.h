#pragma once
// Answers a library's dialogs from a second thread, as a user would: waits for
// a dialog of this process with the given caption that shows a text, waits a
// moment, types into its edit box when told, then sends it a command (a
// button's id). Records what each dialog said.
#include <windows.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/wide.h"

namespace testing_support {

class DialogAnswerer {
 public:
  struct Step {
    std::string mustShow;  // UTF-8, found in the dialog's texts
    int command;           // IDOK, IDCANCEL or a button's id
    DWORD delayMilliseconds = 0;
    std::string typed{};  // put in the dialog's edit box before the command
  };

  DialogAnswerer(std::string caption, std::vector<Step> steps)
      : caption_(text::widen(caption)), steps_(std::move(steps)), thread_([this] { run(); }) {}
  ~DialogAnswerer() {
    stop_ = true;
    thread_.join();
  }
  DialogAnswerer(const DialogAnswerer&) = delete;
  DialogAnswerer& operator=(const DialogAnswerer&) = delete;

  // Waits up to a few seconds for the remaining steps, then tells whether all were taken.
  bool finished() {
    for (int i = 0; i < 1500 && answered_ < steps_.size(); ++i) Sleep(10);
    return answered_ == steps_.size();
  }
  // The texts of every dialog answered so far, one entry per dialog.
  std::vector<std::string> seen() {
    finished();
    std::lock_guard<std::mutex> lock(seenLock_);
    return seen_;
  }
  // The owner window of every dialog answered so far.
  std::vector<HWND> owners() {
    finished();
    std::lock_guard<std::mutex> lock(seenLock_);
    return owners_;
  }

 private:
  struct Search {
    const std::wstring* caption;
    HWND found = nullptr;
  };

  static BOOL CALLBACK collect(HWND child, LPARAM out) {
    wchar_t buffer[1024] = {};
    GetWindowTextW(child, buffer, 1024);
    *reinterpret_cast<std::string*>(out) += text::narrow(buffer) + "\n";
    return TRUE;
  }

  static BOOL CALLBACK match(HWND window, LPARAM out) {
    auto& search = *reinterpret_cast<Search*>(out);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    // A disabled window waits on a dialog of its own (the progress window under a question).
    // Only a shown window is asked its title: a hidden one of a busy thread would never answer.
    if (process != GetCurrentProcessId() || !IsWindowVisible(window) || !IsWindowEnabled(window)) return TRUE;
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    if (*search.caption != title) return TRUE;
    search.found = window;
    return FALSE;
  }

  static std::string textsOf(HWND window) {
    std::string texts;
    EnumChildWindows(window, collect, reinterpret_cast<LPARAM>(&texts));
    return texts;
  }

  // A dialog that matches no step is closed after a while, so that a wrong
  // text fails the test instead of hanging it.
  void run() {
    int unexpectedFor = 0;
    while (!stop_) {
      Search search{&caption_};
      EnumWindows(match, reinterpret_cast<LPARAM>(&search));
      const std::string texts = search.found ? textsOf(search.found) : "";
      const bool pending = answered_ < steps_.size();
      if (search.found && pending && texts.find(steps_[answered_].mustShow) != std::string::npos) {
        const Step& step = steps_[answered_];
        Sleep(step.delayMilliseconds);
        record(texts, GetWindow(search.found, GW_OWNER));
        if (!step.typed.empty()) type(search.found, step.typed);
        answer(search.found, step.command);
        ++answered_;
        unexpectedFor = 0;
      } else if (search.found && ++unexpectedFor > 2000) {
        record("unexpected: " + texts, GetWindow(search.found, GW_OWNER));
        answer(search.found, IDCANCEL);
        unexpectedFor = 0;
      } else if (!search.found) {
        unexpectedFor = 0;
      }
      Sleep(5);
    }
  }

  // The test thread may read the record while this thread still answers.
  void record(std::string texts, HWND owner) {
    std::lock_guard<std::mutex> lock(seenLock_);
    seen_.push_back(std::move(texts));
    owners_.push_back(owner);
  }

  static void type(HWND dialog, const std::string& typed) {
    const HWND edit = FindWindowExW(dialog, nullptr, L"Edit", nullptr);
    if (edit) SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text::widen(typed).c_str()));
  }

  static void answer(HWND dialog, int command) {
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    for (int i = 0; i < 1000 && IsWindow(dialog) && IsWindowVisible(dialog); ++i) Sleep(5);
  }

  std::wstring caption_;
  std::vector<Step> steps_;
  std::mutex seenLock_;
  std::vector<std::string> seen_;
  std::vector<HWND> owners_;
  std::atomic<std::size_t> answered_{0};
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace testing_support

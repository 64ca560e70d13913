#pragma once
// Plays the user for a system dialog: a helper thread waits for a dialog of this
// process to show, then answers it while the test's thread is blocked inside the call.
#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

// Waits up to 10 s for a visible dialog (class #32770) of this process other than the one
// given; null when none shows.
HWND waitForDialog(HWND other = nullptr);

// Waits up to 10 s until the dialog has closed; false if it is still on screen.
bool waitUntilClosed(HWND dialog);

// Answers the first dialog that shows, from a helper thread. answered() tells whether a
// dialog came at all, so a call that shows none fails its test instead of passing unanswered.
class DialogUser {
 public:
  explicit DialogUser(std::function<void(HWND dialog, const std::wstring& title)> answer);
  ~DialogUser();
  DialogUser(const DialogUser&) = delete;
  DialogUser& operator=(const DialogUser&) = delete;

  void join();
  bool answered();  // joins first

 private:
  std::atomic<bool> answered_{false};
  std::thread thread_;
};

// Presses a dialog's button as a click would.
void pressButton(HWND dialog, int button);

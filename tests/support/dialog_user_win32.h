#pragma once
// Plays the user for a system dialog: a helper thread waits for a dialog of this
// process to show, then answers it while the test's thread is blocked inside the call.
#include <windows.h>

#include <functional>
#include <string>
#include <thread>

// Waits up to 10 s for a visible dialog (class #32770) of this process other than the one
// given; null when none shows.
HWND waitForDialog(HWND other = nullptr);

// Waits as waitForDialog does, then runs answer on the dialog (from a helper thread).
std::thread answerDialog(std::function<void(HWND dialog, const std::wstring& title)> answer);

// Presses a dialog's button as a click would.
void pressButton(HWND dialog, int button);

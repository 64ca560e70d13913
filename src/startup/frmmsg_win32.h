#pragma once
// The notice shown on a 256-colour display, with "do not show again" and OK.
#include <functional>

#include "common/window_win32.h"

class frmmsg : public Window {
 public:
  // onOk receives whether "do not show again" is ticked; onDismissed runs when the
  // title bar's close button ends the notice without OK.
  void show(std::function<void(bool)> onOk, std::function<void()> onDismissed);

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void destroyed() override;

 private:
  std::function<void(bool)> onOk_;
  std::function<void()> onDismissed_;
  bool confirmed_ = false;
  HWND check1_ = nullptr;
};

#pragma once
// The About box: name, version and credits on a dark blue picture. Modeless;
// it enables the panel window when it unloads, however it is closed.
#include <string>

#include "common/window_win32.h"
#include "startup/global_state.h"

class frmabout : public Window {
 public:
  // Shows state.launcherVersion as it is when the box loads.
  frmabout(const GlobalState& state, HWND panelWindow);
  ~frmabout() override;

  // Loads and shows the box centred on the screen; an open one only comes forward.
  void show();
  static bool dialogMessage(MSG& message);

  static constexpr int kPictureId = 1001;
  static constexpr COLORREF kBackground = RGB(0, 0, 0x40);

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void destroyed() override;

 private:
  void createControls();

  const GlobalState& state_;
  HWND panelWindow_;
};

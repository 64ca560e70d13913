#pragma once
// The panel window: a borderless, topmost strip at the left screen edge that
// shows the skin and, closed, only its rightmost 2 pixels as a tab.
#include "common/window_win32.h"
#include "startup/global_state.h"
#include "startup/settings_store.h"

class frmOmake;

class frmLauncher : public Window {
 public:
  frmLauncher(SettingsStore& store, frmOmake& menus);

  // Loads the panel on the first call (the load sequence), then shows it.
  void show();

  GlobalState& state() { return state_; }
  float top() const { return top_; }
  int left() const { return left_; }

  void doWindowOpen();
  void doWindowClose();
  void clampPanelTop();
  // Mode 0: the taskbar's edge; mode 1: its thickness in pixels; 0 when the query fails.
  static int taskbarInfo(int mode);

  static constexpr int kSkinWidth = 77;
  static constexpr int kSkinHeight = 239;

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void destroyed() override;

 private:
  void load();
  void leaveCheck();
  void moveTo(int leftTwips, float topTwips);
  void paint();

  SettingsStore& store_;
  frmOmake& menus_;
  GlobalState state_;
  int left_ = 0;     // twips
  float top_ = 0;    // twips
  int width_ = 0;    // twips
  int height_ = 0;   // twips
};

// Twips per pixel of the screen, horizontally and vertically.
int twipsPerPixelX();
int twipsPerPixelY();

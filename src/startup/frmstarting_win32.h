#pragma once
// The start logo: a borderless 301 x 201 window with the logo picture and the version label.
#include "common/window_win32.h"

class frmstarting : public Window {
 public:
  ~frmstarting() override;
  void show();

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  void drawImage();
  void createLabel();
  HBITMAP image_ = nullptr;  // kept painted while the program waits
};

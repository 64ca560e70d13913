#pragma once
// The panel's persistent image: the skin with the slot icons and, while on, the
// make-folder indicator. Zone frames are drawn over it, never into it.
#include <windows.h>

#include "startup/global_state.h"

class SkinImage {
 public:
  SkinImage();
  ~SkinImage();
  SkinImage(const SkinImage&) = delete;
  SkinImage& operator=(const SkinImage&) = delete;

  // Clears each slot square to black and draws the slot's icon when it has one.
  void drawIcons(const GlobalState& state);
  void paintIndicator();
  // Back to the bare skin (icons and indicator gone).
  void reset();
  void copyTo(HDC target) const;

 private:
  HDC canvas_ = nullptr;
  HBITMAP image_ = nullptr;
  HGDIOBJ previous_ = nullptr;
};

#pragma once
// The icon picker's windows: the viewport Picture4, the strip Picture3 that moves
// inside it, the marker drawn on the strip and the scroll bar HScroll2. The
// strip's icons live in a persistent image, so scrolling draws nothing again.
#include <windows.h>

#include <string>

#include "slots/icon_strip.h"

class IconPickerEvents {
 public:
  virtual ~IconPickerEvents() = default;
  virtual void stripMouseDown(bool leftButton, int x) = 0;
  // The position the user asked for; the model clamps it.
  virtual void scrollRequested(int position) = 0;
};

class IconPicker {
 public:
  // The viewport's outer top-left corner in the parent, in pixels.
  IconPicker(HWND parent, int x, int y, IconPickerEvents& events);
  ~IconPicker();
  IconPicker(const IconPicker&) = delete;
  IconPicker& operator=(const IconPicker&) = delete;

  // Icons in the file; 0 when it holds none or cannot be read.
  static int countIcons(const std::string& file);
  // Sizes the strip for count icons, clears it and draws the icons one by one.
  void fill(const std::string& file, int count);
  // The strip's place, the scroll bar and the marker as the model has them.
  void show(const IconStrip& strip);

  HWND viewport() const { return viewport_; }
  HWND strip() const { return strip_; }
  HWND scrollBar() const { return scrollBar_; }
  // A pixel of the strip's persistent image, without the marker.
  COLORREF pixel(int x, int y) const;

  static constexpr int kViewportWidth = 295;  // 4430 twips, 291 inside the edge
  static constexpr int kViewportHeight = 53;  // 795 twips
  static constexpr int kStripHeight = 33;     // 495 twips

 private:
  static LRESULT CALLBACK route(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT viewportMessage(UINT message, WPARAM wParam, LPARAM lParam);
  LRESULT stripMessage(UINT message, WPARAM wParam, LPARAM lParam);
  void paintStrip();
  void newImage(int width);

  IconPickerEvents& events_;
  HWND viewport_ = nullptr;
  HWND strip_ = nullptr;
  HWND scrollBar_ = nullptr;
  HDC canvas_ = nullptr;
  HBITMAP image_ = nullptr;
  HGDIOBJ previous_ = nullptr;
  int position_ = 0;
  bool markerVisible_ = false;
  int markerLeft_ = 0;
};

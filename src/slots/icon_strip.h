#pragma once
// The icon picker's geometry and state, in pixels: a strip of icons at a 37-pixel
// pitch seen through a viewport of eight, a scroll position counted in icons and
// a square marker on the selected icon.
#include <cstdint>

namespace iconStrip {

inline constexpr int kIconSize = 32;
inline constexpr int kPitch = 37;  // an icon and the 5-pixel gap after it
inline constexpr int kVisible = 8;
inline constexpr int kSmallChange = 1;
inline constexpr int kLargeChange = 7;

// 37n - 5 pixels for n icons; no width at all for none.
int stripWidth(int count);
// Icons beyond the eight in view; 0 when all fit.
int scrollMaximum(int count);
// The bar moves only when there are more than seven icons.
bool scrollEnabled(int count);
// The icon that owns a click at x: each icon owns the gap to its left. -1 past the last one.
int iconAt(int count, int x);

}  // namespace iconStrip

class IconStrip {
 public:
  // A freshly listed file of count icons: the first is selected and the position is
  // brought into the new range.
  void fill(int count);
  int iconCount() const { return iconCount_; }
  int width() const { return iconStrip::stripWidth(iconCount_); }
  int scrollMaximum() const { return iconStrip::scrollMaximum(iconCount_); }
  bool scrollEnabled() const { return iconStrip::scrollEnabled(iconCount_); }

  int position() const { return position_; }
  // Moves the strip (clamped into the range); a move hides the marker. False when nothing moved.
  bool setPosition(int position);
  // The strip's left edge inside the viewport.
  int left() const { return -iconStrip::kPitch * position_; }

  std::int32_t selectedIcon() const { return selectedIcon_; }
  // Selects and shows the marker on the icon; an index the strip lacks keeps the selection.
  void select(std::int32_t index);
  // The selection goes back to the first icon without showing the marker.
  void resetSelection() { selectedIcon_ = 0; }
  bool markerVisible() const { return markerVisible_; }
  int markerLeft() const { return iconStrip::kPitch * selectedIcon_; }

  // A mouse press in the strip at x; only the left button counts.
  void press(bool leftButton, int x);

 private:
  int iconCount_ = 0;
  int position_ = 0;
  std::int32_t selectedIcon_ = 0;
  bool markerVisible_ = false;
};

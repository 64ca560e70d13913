#include "slots/icon_strip.h"

#include <algorithm>

namespace iconStrip {

int stripWidth(int count) { return count > 0 ? kPitch * count - (kPitch - kIconSize) : 0; }

int scrollMaximum(int count) { return std::max(count - kVisible, 0); }

bool scrollEnabled(int count) { return count > kVisible - 1; }

int iconAt(int count, int x) {
  const int k = x / kPitch + (x % kPitch >= kIconSize ? 1 : 0);
  return k < count ? k : -1;
}

}  // namespace iconStrip

void IconStrip::fill(int count) {
  iconCount_ = std::max(count, 0);
  selectedIcon_ = 0;
  setPosition(position_);
}

bool IconStrip::setPosition(int position) {
  const int clamped = std::clamp(position, 0, scrollMaximum());
  if (clamped == position_) return false;
  position_ = clamped;
  markerVisible_ = false;
  return true;
}

void IconStrip::select(std::int32_t index) {
  if (index >= 0 && index < iconCount_) selectedIcon_ = index;
  markerVisible_ = true;
}

void IconStrip::press(bool leftButton, int x) {
  if (!leftButton) return;
  markerVisible_ = true;
  const int k = iconStrip::iconAt(iconCount_, x);
  if (k >= 0) selectedIcon_ = k;
}

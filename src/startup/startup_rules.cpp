#include "startup/startup_rules.h"

std::uint64_t displayColours(int planes, int bitsPerPixel) {
  if (planes <= 0 || bitsPerPixel <= 0 || bitsPerPixel > 48) return 0;
  return static_cast<std::uint64_t>(planes) << bitsPerPixel;
}

bool showsColourNotice(int planes, int bitsPerPixel, bool msgCheck) {
  return msgCheck && displayColours(planes, bitsPerPixel) == 256;
}

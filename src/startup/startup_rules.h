#pragma once
#include <cstdint>

// Colours the display shows: planes x 2 to the power of bits per pixel.
std::uint64_t displayColours(int planes, int bitsPerPixel);

// The 256-colour notice shows only on exactly 256 colours, unless turned off.
bool showsColourNotice(int planes, int bitsPerPixel, bool msgCheck);

#pragma once
// Copying an LZ77 match inside an output window, shared by the LZH and ZIP decoders.
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace archiver {

// Copies a match; may write up to 15 bytes past its end.
inline std::uint8_t* copyMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
  const std::uint8_t* from = out - distance;
  std::uint8_t* const end = out + length;
  if (distance >= 16) {
    do {
      std::memcpy(out, from, 16);
      out += 16;
      from += 16;
    } while (out < end);
  } else if (distance >= 8) {
    do {
      std::memcpy(out, from, 8);
      out += 8;
      from += 8;
    } while (out < end);
  } else if (distance == 1) {
    std::memset(out, *from, length);
  } else {
    // Byte by byte until the pattern repeats at a distance of eight or more.
    for (int i = 0; i < 8; ++i) out[i] = from[i];
    const std::size_t step = distance * ((8 + distance - 1) / distance);
    for (out += 8; out < end; out += 8) std::memcpy(out, out - step, 8);
  }
  return end;
}

}  // namespace archiver

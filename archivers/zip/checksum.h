#pragma once
// zlib's CRC-32 over blocks of any size (zlib takes at most 4 GiB a call).
#include <zlib.h>

#include <algorithm>
#include <climits>

#include "bytes.h"

namespace zip {

inline std::uint32_t crc32Of(std::uint32_t crc, Bytes block) {
  while (!block.empty()) {
    const auto chunk = static_cast<uInt>(std::min<std::size_t>(block.size(), UINT_MAX));
    crc = static_cast<std::uint32_t>(crc32(crc, block.data(), chunk));
    block = block.subspan(chunk);
  }
  return crc;
}

}  // namespace zip

#pragma once
// CRC-32 of ZIP members over blocks of any size: carry-less multiplication
// where the processor has it (about twice zlib's speed), zlib's otherwise.
#include <cstdint>

#include "bytes.h"

namespace zip {

std::uint32_t crc32Of(std::uint32_t crc, Bytes block);

}  // namespace zip

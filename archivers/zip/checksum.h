#pragma once
// CRC-32 of ZIP members over blocks of any size: carry-less multiplication
// where the processor has it (about twice zlib's speed), zlib's otherwise.
#include <cstdint>

#include "bytes.h"

namespace zip {

std::uint32_t crc32Of(std::uint32_t crc, Bytes block);

// Whether this processor has carry-less multiplication, which crc32Of then
// uses for blocks of 64 bytes or more.
bool hasCarrylessCrc();

}  // namespace zip

#pragma once
// CRC-32 of ZIP members over blocks of any size: carry-less multiplication
// where the processor has it (about twice zlib's speed), zlib's otherwise.
#include <cstdint>

#include "bytes.h"

namespace zip {

// The ways to compute it, slowest first: zlib's tables, carry-less
// multiplication on 128-bit and on 512-bit registers.
enum class CrcKernel { Table, Carryless128, Carryless512 };

// Whether this build and processor can run kernel.
bool hasCrcKernel(CrcKernel kernel);

// With the fastest kernel this processor has.
std::uint32_t crc32Of(std::uint32_t crc, Bytes block);

// With the given kernel, which must be one the processor has.
std::uint32_t crc32With(CrcKernel kernel, std::uint32_t crc, Bytes block);

}  // namespace zip

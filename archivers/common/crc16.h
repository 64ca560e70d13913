#pragma once
// The CRC-16 of LZH archives (polynomial 0xA001, reflected, initial value 0).
#include <cstddef>
#include <cstdint>

namespace archiver {

// With the fastest kernel this processor has.
std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

// The ways to compute it, slowest first: tables sixteen bytes a step, carry-less
// multiplication on 128-bit and on 512-bit registers.
enum class Crc16Kernel { Table, Carryless128, Carryless512 };

// Whether this build and processor can run kernel.
bool hasCrc16Kernel(Crc16Kernel kernel);

// With the given kernel, which must be one the processor has.
std::uint16_t crc16With(Crc16Kernel kernel, std::uint16_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace archiver

#pragma once
// The CRC-16 of LZH archives (polynomial 0xA001, reflected, initial value 0).
#include <cstddef>
#include <cstdint>

namespace archiver {

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

}  // namespace archiver

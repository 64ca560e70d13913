#include "crc16.h"

#include <array>

namespace archiver {
namespace {

// Eight tables, so that the main loop folds eight bytes per step.
using SlicedTables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr SlicedTables makeTables() {
  SlicedTables tables{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
    tables[0][i] = static_cast<std::uint16_t>(crc);
  }
  for (unsigned i = 0; i < 256; ++i)
    for (int t = 1; t < 8; ++t) {
      const unsigned previous = tables[t - 1][i];
      tables[t][i] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
    }
  return tables;
}

constexpr SlicedTables kTables = makeTables();

}  // namespace

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  unsigned value = crc;
  while (size >= 8) {
    value ^= data[0] | (data[1] << 8);
    value = kTables[7][value & 0xFF] ^ kTables[6][value >> 8] ^ kTables[5][data[2]] ^ kTables[4][data[3]] ^
            kTables[3][data[4]] ^ kTables[2][data[5]] ^ kTables[1][data[6]] ^ kTables[0][data[7]];
    data += 8;
    size -= 8;
  }
  while (size--) value = (value >> 8) ^ kTables[0][(value ^ *data++) & 0xFF];
  return static_cast<std::uint16_t>(value);
}

}  // namespace archiver

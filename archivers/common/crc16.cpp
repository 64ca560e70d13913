#include "crc16.h"

#include <array>

namespace archiver {
namespace {

// Sixteen tables, so that the main loop folds sixteen bytes per step.
constexpr int kSlices = 16;
using SlicedTables = std::array<std::array<std::uint16_t, 256>, kSlices>;

constexpr SlicedTables makeTables() {
  SlicedTables tables{};
  for (unsigned i = 0; i < 256; ++i) {
    unsigned crc = i;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
    tables[0][i] = static_cast<std::uint16_t>(crc);
  }
  for (unsigned i = 0; i < 256; ++i)
    for (int t = 1; t < kSlices; ++t) {
      const unsigned previous = tables[t - 1][i];
      tables[t][i] = static_cast<std::uint16_t>((previous >> 8) ^ tables[0][previous & 0xFF]);
    }
  return tables;
}

constexpr SlicedTables kTables = makeTables();

}  // namespace

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  unsigned value = crc;
  while (size >= kSlices) {
    value ^= data[0] | (data[1] << 8);
    unsigned folded = kTables[kSlices - 1][value & 0xFF] ^ kTables[kSlices - 2][value >> 8];
    for (int i = 2; i < kSlices; ++i) folded ^= kTables[kSlices - 1 - i][data[i]];
    value = folded;
    data += kSlices;
    size -= kSlices;
  }
  while (size--) value = (value >> 8) ^ kTables[0][(value ^ *data++) & 0xFF];
  return static_cast<std::uint16_t>(value);
}

}  // namespace archiver

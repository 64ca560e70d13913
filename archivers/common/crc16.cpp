#include "crc16.h"

#include <array>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define CRC16_FOLDING 1
#include "clmul_fold.h"
#endif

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

std::uint16_t tableCrc(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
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

#ifdef CRC16_FOLDING

// Carry-less multiplication folds four 16-byte blocks at a time into blocks
// with the same remainder further along the data; the last folded block goes
// through the tables. A loaded block holds the data bit-reflected, so a
// multiplier is a power of x modulo the polynomial, reflected in 64 bits and
// one degree lower, the product of two reflected values being one bit short.
constexpr std::uint64_t powerOfX(unsigned degree) {
  std::uint64_t value = 1;
  for (unsigned i = 0; i < degree; ++i) {
    value <<= 1;
    if (value & 0x10000) value ^= 0x18005;  // x^16 + x^15 + x^2 + 1
  }
  return value;
}

constexpr std::uint64_t reflect64(std::uint64_t value) {
  std::uint64_t reflected = 0;
  for (int bit = 0; bit < 64; ++bit, value >>= 1) reflected = (reflected << 1) | (value & 1);
  return reflected;
}

// Multipliers that carry the low and the high half of a block the given bits further.
struct Fold {
  long long low, high;
};
constexpr Fold foldBy(unsigned bits) {
  return {static_cast<long long>(reflect64(powerOfX(bits + 63))), static_cast<long long>(reflect64(powerOfX(bits - 1)))};
}

// Folds what is left into one block, then the tables take it and the last bytes.
ARCHIVER_CLMUL std::uint16_t finishCrc(__m128i folded, const std::uint8_t* data, std::size_t size) {
  alignas(16) std::uint8_t block[16];
  _mm_store_si128(reinterpret_cast<__m128i*>(block), folded);
  return tableCrc(tableCrc(0, block, sizeof block), data, size);
}

// size: at least 64.
ARCHIVER_CLMUL std::uint16_t foldedCrc(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  constexpr Fold by64 = foldBy(512), by16 = foldBy(128);
  const __m128i first = _mm_xor_si128(clmul::load(data), _mm_cvtsi32_si128(crc));
  const __m128i folded = clmul::foldLanes(first, data, size, _mm_set_epi64x(by64.high, by64.low),
                                          _mm_set_epi64x(by16.high, by16.low));
  return finishCrc(folded, data, size);
}

#ifdef ARCHIVER_WIDE_CLMUL
// size: at least 256.
ARCHIVER_VCLMUL std::uint16_t wideFoldedCrc(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  constexpr Fold by256 = foldBy(2048), by64 = foldBy(512), by16 = foldBy(128);
  const __m512i first = _mm512_xor_si512(clmul::load512(data), _mm512_zextsi128_si512(_mm_cvtsi32_si128(crc)));
  const __m128i folded = clmul::foldWide(first, data, size, clmul::everyPart(by256.high, by256.low),
                                         clmul::everyPart(by64.high, by64.low), _mm_set_epi64x(by16.high, by16.low));
  return finishCrc(folded, data, size);
}
#endif

#endif

}  // namespace

bool hasCrc16Kernel(Crc16Kernel kernel) {
  switch (kernel) {
    case Crc16Kernel::Table: return true;
#ifdef CRC16_FOLDING
    case Crc16Kernel::Carryless128: {
      static const bool yes = __builtin_cpu_supports("pclmul");
      return yes;
    }
#endif
#ifdef ARCHIVER_WIDE_CLMUL
    case Crc16Kernel::Carryless512: {
      static const bool yes = hasCrc16Kernel(Crc16Kernel::Carryless128) && __builtin_cpu_supports("avx512f") &&
                              __builtin_cpu_supports("vpclmulqdq");
      return yes;
    }
#endif
    default: return false;
  }
}

std::uint16_t crc16With(Crc16Kernel kernel, std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
#ifdef ARCHIVER_WIDE_CLMUL
  if (kernel == Crc16Kernel::Carryless512 && size >= 256) return wideFoldedCrc(crc, data, size);
#endif
#ifdef CRC16_FOLDING
  if (kernel != Crc16Kernel::Table && size >= 64) return foldedCrc(crc, data, size);
#endif
  return tableCrc(crc, data, size);
}

std::uint16_t crc16Update(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
  static const Crc16Kernel fastest = hasCrc16Kernel(Crc16Kernel::Carryless512)   ? Crc16Kernel::Carryless512
                                     : hasCrc16Kernel(Crc16Kernel::Carryless128) ? Crc16Kernel::Carryless128
                                                                                 : Crc16Kernel::Table;
  return crc16With(fastest, crc, data, size);
}

}  // namespace archiver

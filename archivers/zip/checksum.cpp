#include "checksum.h"

#include <zlib.h>

#include <algorithm>
#include <climits>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define ZIP_CRC_FOLDING 1
#include "common/clmul_fold.h"
#endif

namespace zip {
namespace {

std::uint32_t zlibCrc(std::uint32_t crc, Bytes block) {
  while (!block.empty()) {
    const auto chunk = static_cast<uInt>(std::min<std::size_t>(block.size(), UINT_MAX));
    crc = static_cast<std::uint32_t>(crc32(crc, block.data(), chunk));
    block = block.subspan(chunk);
  }
  return crc;
}

#ifdef ZIP_CRC_FOLDING

// Folding 128 bits at a time by carry-less multiplication, then a Barrett
// reduction to 32 bits; the constants are powers of x modulo the CRC-32
// polynomial (bit-reflected), with the polynomial and its quotient last.
#define ZIP_CLMUL __attribute__((target("pclmul,sse4.1")))

using archiver::clmul::fold;
using archiver::clmul::load;

// Folds 16 bytes at a time into x1 until fewer than 16 are left, then reduces
// to the 32-bit CRC.
ZIP_CLMUL std::uint32_t finishCrc(__m128i x1, const std::uint8_t* data, std::size_t length) {
  const __m128i by16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i by4 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  for (; length >= 16; data += 16, length -= 16) x1 = fold(x1, by16, load(data));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, by16, 0x10), _mm_srli_si128(x1, 8));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), by4, 0x00), _mm_srli_si128(x1, 4));
  __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), barrett, 0x00);
  return ~static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, quotient), 1));
}

// length: at least 64, a multiple of 16.
ZIP_CLMUL std::uint32_t foldedCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  const __m128i by64 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i by16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i first = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(~crc)));
  const __m128i x1 = archiver::clmul::foldLanes(first, data, length, by64, by16);
  return finishCrc(x1, data, length);
}

#ifdef ARCHIVER_WIDE_CLMUL
#define ZIP_WIDE_CLMUL 1
#define ZIP_VCLMUL __attribute__((target("avx512f,vpclmulqdq,pclmul,sse4.1")))

// length: at least 256, a multiple of 16.
ZIP_VCLMUL std::uint32_t wideFoldedCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  using namespace archiver::clmul;
  const __m512i by256 = everyPart(0x1322d1430, 0x11542778a);
  const __m512i by64 = everyPart(0x1c6e41596, 0x154442bd4);
  const __m128i by16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m512i first = _mm512_xor_si512(load512(data), _mm512_zextsi128_si512(_mm_cvtsi32_si128(static_cast<int>(~crc))));
  const __m128i x = foldWide(first, data, length, by256, by64, by16);
  return finishCrc(x, data, length);
}
#endif

#endif

}  // namespace

bool hasCrcKernel(CrcKernel kernel) {
  switch (kernel) {
    case CrcKernel::Table: return true;
#ifdef ZIP_CRC_FOLDING
    case CrcKernel::Carryless128: {
      static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
      return yes;
    }
#endif
#ifdef ZIP_WIDE_CLMUL
    case CrcKernel::Carryless512: {
      static const bool yes = hasCrcKernel(CrcKernel::Carryless128) && __builtin_cpu_supports("avx512f") &&
                              __builtin_cpu_supports("vpclmulqdq");
      return yes;
    }
#endif
    default: return false;
  }
}

std::uint32_t crc32With(CrcKernel kernel, std::uint32_t crc, Bytes block) {
#ifdef ZIP_WIDE_CLMUL
  if (kernel == CrcKernel::Carryless512 && block.size() >= 256) {
    const std::size_t bulk = block.size() & ~std::size_t{15};
    crc = wideFoldedCrc(crc, block.data(), bulk);
    block = block.subspan(bulk);
  }
#endif
#ifdef ZIP_CRC_FOLDING
  if (kernel != CrcKernel::Table && block.size() >= 64) {
    const std::size_t bulk = block.size() & ~std::size_t{15};
    crc = foldedCrc(crc, block.data(), bulk);
    block = block.subspan(bulk);
  }
#endif
  return zlibCrc(crc, block);
}

std::uint32_t crc32Of(std::uint32_t crc, Bytes block) {
  static const CrcKernel fastest = hasCrcKernel(CrcKernel::Carryless512)   ? CrcKernel::Carryless512
                                   : hasCrcKernel(CrcKernel::Carryless128) ? CrcKernel::Carryless128
                                                                           : CrcKernel::Table;
  return crc32With(fastest, crc, block);
}

}  // namespace zip

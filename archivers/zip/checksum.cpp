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

// length: at least 64, a multiple of 16.
ZIP_CLMUL std::uint32_t foldedCrc(std::uint32_t crc, const std::uint8_t* data, std::size_t length) {
  const __m128i by64 = _mm_set_epi64x(0x1c6e41596, 0x154442bd4);
  const __m128i by16 = _mm_set_epi64x(0x0ccaa009e, 0x1751997d0);
  const __m128i by4 = _mm_set_epi64x(0, 0x163cd6124);
  const __m128i barrett = _mm_set_epi64x(0x1f7011641, 0x1db710641);
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  const __m128i first = _mm_xor_si128(load(data), _mm_cvtsi32_si128(static_cast<int>(~crc)));
  __m128i x1 = archiver::clmul::foldLanes(first, data, length, by64, by16);
  for (; length >= 16; data += 16, length -= 16) x1 = fold(x1, by16, load(data));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(x1, by16, 0x10), _mm_srli_si128(x1, 8));
  x1 = _mm_xor_si128(_mm_clmulepi64_si128(_mm_and_si128(x1, low32), by4, 0x00), _mm_srli_si128(x1, 4));
  __m128i quotient = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  quotient = _mm_clmulepi64_si128(_mm_and_si128(quotient, low32), barrett, 0x00);
  return ~static_cast<std::uint32_t>(_mm_extract_epi32(_mm_xor_si128(x1, quotient), 1));
}

#endif

}  // namespace

bool hasCarrylessCrc() {
#ifdef ZIP_CRC_FOLDING
  static const bool yes = __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("sse4.1");
  return yes;
#else
  return false;
#endif
}

std::uint32_t crc32Of(std::uint32_t crc, Bytes block) {
#ifdef ZIP_CRC_FOLDING
  if (block.size() >= 64 && hasCarrylessCrc()) {
    const std::size_t bulk = block.size() & ~std::size_t{15};
    crc = foldedCrc(crc, block.data(), bulk);
    block = block.subspan(bulk);
  }
#endif
  return zlibCrc(crc, block);
}

}  // namespace zip

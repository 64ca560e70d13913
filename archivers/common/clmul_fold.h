#pragma once
// Carry-less multiplication folding shared by the CRC-16 and CRC-32 code:
// four 16-byte lanes carried forward 64 bytes at a time, then folded into one.
// Only for x86 compilers that take target attributes; callers check the
// processor first.
#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace archiver::clmul {

#define ARCHIVER_CLMUL __attribute__((target("pclmul")))

ARCHIVER_CLMUL inline __m128i load(const std::uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }

// x carried forward by k's distance, plus next: k holds the multipliers of x's low and high halves.
ARCHIVER_CLMUL inline __m128i fold(__m128i x, __m128i k, __m128i next) {
  return _mm_xor_si128(_mm_xor_si128(_mm_clmulepi64_si128(x, k, 0x00), _mm_clmulepi64_si128(x, k, 0x11)), next);
}

// Folds the whole 64-byte groups of data (size at least 64; first already
// holds the first 16 bytes with the running CRC mixed in) into one block,
// and moves data and size past them.
ARCHIVER_CLMUL inline __m128i foldLanes(__m128i first, const std::uint8_t*& data, std::size_t& size, __m128i by64,
                                        __m128i by16) {
  __m128i x1 = first;
  __m128i x2 = load(data + 16);
  __m128i x3 = load(data + 32);
  __m128i x4 = load(data + 48);
  for (data += 64, size -= 64; size >= 64; data += 64, size -= 64) {
    x1 = fold(x1, by64, load(data));
    x2 = fold(x2, by64, load(data + 16));
    x3 = fold(x3, by64, load(data + 32));
    x4 = fold(x4, by64, load(data + 48));
  }
  return fold(fold(fold(x1, by16, x2), by16, x3), by16, x4);
}

}  // namespace archiver::clmul

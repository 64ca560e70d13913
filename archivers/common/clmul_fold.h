#pragma once
// Carry-less multiplication folding shared by the CRC-16 and CRC-32 code:
// four 16-byte lanes carried forward 64 bytes at a time (or four 64-byte
// registers 256 bytes at a time), then folded into one.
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

#ifndef _WIN32
// The same folding on 512-bit registers, four of them 256 bytes at a time.
// Not on Windows: GCC there may spill wide registers to a stack it has not aligned.
#define ARCHIVER_WIDE_CLMUL 1
#define ARCHIVER_VCLMUL __attribute__((target("avx512f,vpclmulqdq,pclmul")))

ARCHIVER_VCLMUL inline __m512i load512(const std::uint8_t* p) { return _mm512_loadu_si512(p); }

// The same multipliers in each 128-bit part.
ARCHIVER_VCLMUL inline __m512i everyPart(long long high, long long low) {
  return _mm512_set_epi64(high, low, high, low, high, low, high, low);
}

template <int index>
ARCHIVER_VCLMUL inline __m128i part(__m512i x) {
  return _mm512_maskz_extracti32x4_epi32(0xF, x, index);
}

// Each 128-bit part of x carried forward by k's distance, plus next.
ARCHIVER_VCLMUL inline __m512i fold512(__m512i x, __m512i k, __m512i next) {
  return _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(x, k, 0x00), _mm512_clmulepi64_epi128(x, k, 0x11), next,
                                   0x96);  // a ^ b ^ c
}

// Folds the whole 256-byte groups of data, then its whole 64-byte groups (size
// at least 256; first already holds the first 64 bytes with the running CRC
// mixed in), into one 128-bit block, and moves data and size past them.
ARCHIVER_VCLMUL inline __m128i foldWide(__m512i first, const std::uint8_t*& data, std::size_t& size, __m512i by256,
                                        __m512i by64, __m128i by16) {
  __m512i x0 = first;
  __m512i x1 = load512(data + 64);
  __m512i x2 = load512(data + 128);
  __m512i x3 = load512(data + 192);
  for (data += 256, size -= 256; size >= 256; data += 256, size -= 256) {
    x0 = fold512(x0, by256, load512(data));
    x1 = fold512(x1, by256, load512(data + 64));
    x2 = fold512(x2, by256, load512(data + 128));
    x3 = fold512(x3, by256, load512(data + 192));
  }
  x0 = fold512(fold512(fold512(x0, by64, x1), by64, x2), by64, x3);
  for (; size >= 64; data += 64, size -= 64) x0 = fold512(x0, by64, load512(data));
  // The four 16-byte parts follow each other, as the lanes of the 128-bit path do.
  return fold(fold(fold(part<0>(x0), by16, part<1>(x0)), by16, part<2>(x0)), by16, part<3>(x0));
}
#endif

}  // namespace archiver::clmul

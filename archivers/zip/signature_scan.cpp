#include "signature_scan.h"

#include <cstring>

#include "zip_directory.h"

#if defined(__SSE2__) || defined(_M_X64)
#define ZIP_SCAN_SSE2 1
#include <emmintrin.h>
#endif

namespace zip {
namespace {

constexpr std::uint64_t kDescriptorReach = 12;  // signature or CRC, then two 32-bit sizes

bool candidateAt(const std::uint8_t* data, std::uint64_t pos, bool sizedToo) {
  return le32(data + pos) == kDescriptorSignature ||
         (sizedToo && le32(data + pos + 4) == static_cast<std::uint32_t>(pos));
}

#ifdef ZIP_SCAN_SSE2
__m128i loadAt(const std::uint8_t* data, std::uint64_t pos) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + pos));
}

// Sixteen positions at a time: a cheap test of two bytes of each, the signature's
// "PK" and the size's lowest and highest bytes, and a full look only where one passes.
std::uint64_t skipQuietBlocks(const std::uint8_t* data, std::uint64_t pos, std::uint64_t to, std::uint64_t size,
                              bool sizedToo) {
  constexpr std::uint64_t kLoadReach = 8 + 16;
  const __m128i letterP = _mm_set1_epi8('P');
  const __m128i letterK = _mm_set1_epi8('K');
  const __m128i sizedMask = sizedToo ? _mm_set1_epi8(-1) : _mm_setzero_si128();
  __m128i lowBytes = _mm_add_epi8(_mm_set1_epi8(static_cast<char>(pos)),
                                  _mm_setr_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15));
  for (; pos + 16 <= to && pos + kLoadReach <= size; pos += 16, lowBytes = _mm_add_epi8(lowBytes, _mm_set1_epi8(16))) {
    // Sixteen positions share their highest size byte except where 16 MiB boundaries fall.
    if ((pos >> 24) != ((pos + 15) >> 24)) break;
    const __m128i highByte = _mm_set1_epi8(static_cast<char>(pos >> 24));
    const __m128i signature = _mm_and_si128(_mm_cmpeq_epi8(loadAt(data, pos), letterP),
                                            _mm_cmpeq_epi8(loadAt(data, pos + 1), letterK));
    const __m128i sized = _mm_and_si128(_mm_cmpeq_epi8(loadAt(data, pos + 4), lowBytes),
                                        _mm_cmpeq_epi8(loadAt(data, pos + 7), highByte));
    if (_mm_movemask_epi8(_mm_or_si128(signature, _mm_and_si128(sized, sizedMask))) != 0) break;
  }
  return pos;
}
#endif

}  // namespace

std::optional<std::uint64_t> findSignature(Bytes data, std::uint64_t from, std::uint32_t signature) {
  const auto first = static_cast<std::uint8_t>(signature);
  for (std::uint64_t pos = from; pos < data.size() && data.size() - pos >= 4; ++pos) {
    const void* hit = std::memchr(data.data() + pos, first, static_cast<std::size_t>(data.size() - pos - 3));
    if (!hit) return std::nullopt;
    pos = static_cast<std::uint64_t>(static_cast<const std::uint8_t*>(hit) - data.data());
    if (le32(data.data() + pos) == signature) return pos;
  }
  return std::nullopt;
}

std::optional<std::uint64_t> nextDescriptorCandidate(Bytes data, std::uint64_t from, std::uint64_t to, bool sizedToo) {
  const std::uint8_t* bytes = data.data();
  const std::uint64_t size = data.size();
  for (std::uint64_t pos = from; pos < to && pos + kDescriptorReach <= size;) {
#ifdef ZIP_SCAN_SSE2
    pos = skipQuietBlocks(bytes, pos, to, size, sizedToo);
#endif
    // The block that stopped the skip, or the tail too short for it.
    for (const std::uint64_t stop = pos + 16; pos < stop && pos < to && pos + kDescriptorReach <= size; ++pos)
      if (candidateAt(bytes, pos, sizedToo)) return pos;
  }
  return std::nullopt;
}

}  // namespace zip

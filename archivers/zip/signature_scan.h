#pragma once
// Searches for headers and data descriptors at the speed of reading the data:
// archives without a central directory are walked by these searches alone.
#include <cstdint>
#include <optional>

#include "bytes.h"

namespace zip {

// The first position from `from` on where the 4-byte signature starts.
std::optional<std::uint64_t> findSignature(Bytes data, std::uint64_t from, std::uint32_t signature);

// A descriptor either begins with its signature or, for stored data without one,
// names its own position as the member's size.

// The first position in [from, to), with 12 bytes behind it, where the data holds
// the descriptor signature or, when sizedToo, where the 32-bit value 4 bytes
// further on equals the position's low 32 bits.
std::optional<std::uint64_t> nextDescriptorCandidate(Bytes data, std::uint64_t from, std::uint64_t to, bool sizedToo);

}  // namespace zip

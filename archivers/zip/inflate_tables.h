#pragma once
// What the inflaters share: the symbol tables, their entries and the bit buffer's refill.
// Internal to the ZIP engine.
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace zip::inflate_internal {

enum class Variant { Deflate, Deflate64 };

// A table entry: bits 0-7 the bits it takes, its code's and the extra bits after it
// (a sub-table pointer: the root bits), 8-11 its code's own bits (a pointer: the
// sub-table's index bits), 16-31 the literal, base or sub-table offset. Taking a
// length or distance is then one shift and one mask; as the bits taken fill the
// low byte alone, the decoder subtracts the whole entry from its bit count and
// reads the count's low byte, and as a shift by the entry's low six bits is what
// x86 does anyway, dropping a code needs no mask either.
constexpr std::uint32_t kLiteral = 1u << 12;
constexpr std::uint32_t kEndOfBlock = 1u << 13;
constexpr std::uint32_t kSubTable = 1u << 14;
constexpr std::uint32_t kInvalid = 1u << 15;

constexpr unsigned kLiteralRoot = 11;
constexpr unsigned kDistanceRoot = 8;
constexpr unsigned kCodeLengthRoot = 7;
constexpr unsigned kMaxCodeBits = 15;
// The most bits a length (Deflate: 5 extra bits, Deflate64: 16) and a distance take with their extra bits.
constexpr unsigned kLongestLengthCode = kMaxCodeBits + 5;
constexpr unsigned kLongestLength64Code = kMaxCodeBits + 16;
constexpr unsigned kLongestDistanceCode = kMaxCodeBits + 14;
// A sub-table never needs more than 2^(15 - root) entries, and each one holds a longer code.
constexpr std::size_t kLiteralTableSize = (std::size_t{1} << kLiteralRoot) + 288 * (1u << (kMaxCodeBits - kLiteralRoot));
constexpr std::size_t kDistanceTableSize = (std::size_t{1} << kDistanceRoot) + 32 * (1u << (kMaxCodeBits - kDistanceRoot));

// A symbol's entry before its code's length is known: the extra bits alone.
constexpr std::uint32_t entry(std::uint32_t value, unsigned extra, std::uint32_t flags = 0) {
  return value << 16 | flags | extra;
}

constexpr std::uint32_t kTaken = 0xFF;
constexpr unsigned kCodeShift = 8;

constexpr std::uint32_t withCode(std::uint32_t symbol, unsigned length) {
  return symbol + length + (length << kCodeShift);
}

constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

// What each symbol decodes to, before its code length is added.
struct Symbols {
  std::array<std::uint32_t, 288> literals{};
  std::array<std::uint32_t, 32> distances{};
  std::array<std::uint32_t, 19> codeLengths{};
};

const Symbols& symbolsFor(Variant variant);

enum class Incomplete { Refused, OneCodeAllowed, OneOrNoCodeAllowed };

// Fills a lookup table of 2^root entries, with sub-tables after it for longer codes,
// from canonical code lengths. False for a set of lengths that is not a prefix code.
bool buildTable(std::uint32_t* table, std::size_t capacity, unsigned root, const std::uint8_t* lengths,
                unsigned count, const std::uint32_t* symbols, Incomplete incomplete);

// The fixed codes' tables, built once: a member of a few hundred bytes would
// otherwise spend most of its time building them. No fixed code is longer than
// the root bits, so they need no sub-tables.
struct FixedTables {
  std::array<std::uint32_t, std::size_t{1} << kLiteralRoot> literals;
  std::array<std::uint32_t, std::size_t{1} << kDistanceRoot> distances;
};

const FixedTables& fixedTablesFor(Variant variant);

inline std::uint64_t load64(const std::uint8_t* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::big) v = __builtin_bswap64(v);
  return v;
}

constexpr std::uint64_t lowBits(unsigned n) { return (std::uint64_t{1} << n) - 1; }

// Tops the bit buffer up to at least 56 bits from eight bytes that are known to be
// there. Only the count's low byte is read: the hot loop leaves other bits above it.
inline void refillFast(const std::uint8_t*& next, std::uint64_t& bits, unsigned& count) {
  bits |= load64(next) << (count & 63);
  next += 7 - (count >> 3 & 7);
  count |= 56;
}

}  // namespace zip::inflate_internal

#pragma once
// Canonical Huffman decoding through lookup tables: a root table indexed by
// the next rootBits bits, and second-level tables for longer codes.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "bit_reader.h"

namespace lzh {

class HuffmanTable {
 public:
  static constexpr unsigned kMaxLength = 16;
  static constexpr int kInvalid = -1;

  // values: what each symbol decodes as, when not the symbol itself (below 2^24).
  HuffmanTable(unsigned symbols, unsigned rootBits, const std::uint32_t* values = nullptr);

  // False when the lengths over-subscribe the code, are all zero or are more
  // than the table has room for. Codes an incomplete set leaves unused decode
  // as invalid.
  bool build(const std::uint8_t* lengths, unsigned count);
  // A code of one symbol that takes no bits.
  void setSingle(unsigned symbol);

  // Root entries that hold a code of this table together with the whole code
  // of another table that follows it; their low five bits are the shift.
  static constexpr std::uint32_t kJoined = 0x80000040;
  static bool joined(std::uint32_t entry) { return (entry & kJoined) == kJoined; }
  // Set in the entries of symbols below 256 whose whole code lies in the
  // root bits, and in joined entries that a join marks; kLink tells them apart.
  static constexpr std::uint32_t kByte = 0x80;
  static constexpr std::uint32_t kLink = 0x40;
  // Where the root bits behind a code of a symbol from `first` on hold a
  // whole code of next, the root entry becomes kJoined | join(symbol, next's
  // value, bits of both codes); join returns 0 to keep the entry as it is,
  // and uses only bits 0-4 and 7-30. Needs next's root no wider than ours,
  // and a table built since the last join.
  template <typename Join>
  void joinNext(unsigned first, const HuffmanTable& next, Join join);

  // Decodes one symbol, or its value (kInvalid for an unused code); needs 16 ready bits.
  template <typename Bits>
  int decode(Bits& in) const {
    return view().decode(in);
  }

  // The table as two plain values, to keep in registers across a decoding loop.
  struct View {
    const std::uint32_t* entries;
    unsigned rootBits;

    // The root entry of the next bits; needs them ready.
    template <typename Bits>
    std::uint32_t rootEntry(const Bits& in) const {
      return entries[in.peek(rootBits)];
    }

    template <typename Bits>
    int decode(Bits& in) const {
      return decodeFrom(rootEntry(in), in);
    }
    // The same from the root entry of the next bits, looked up before.
    template <typename Bits>
    int decodeFrom(std::uint32_t entry, Bits& in) const {
      if (entry & kLink) {
        const unsigned extra = entry & kLengthMask;
        entry = entries[(entry >> kSymbolShift) + static_cast<std::uint32_t>((in.window() << rootBits) >> (64 - extra))];
      }
      in.consume(entry & kShiftMask);
      const std::uint32_t value = entry >> kSymbolShift;
      return value == kNoValue ? kInvalid : static_cast<int>(value);
    }

    // With the root entry of the next bits: takes a symbol below 256 whose
    // whole code lies in the root bits and writes it as a byte at out; false
    // (nothing taken) for any other code.
    template <typename Bits>
    static bool takeByte(std::uint32_t entry, Bits& in, std::uint8_t*& out) {
      if ((entry & (kByte | kLink)) != kByte) return false;
      in.consume(entry & kShiftMask);
      *out++ = static_cast<std::uint8_t>(entry >> kSymbolShift);
      return true;
    }
  };
  View view() const { return {entries_.get(), rootBits_}; }

 private:
  static constexpr std::uint32_t kLengthMask = 0x1F;
  // The length read as a shift: bit 5 is always clear, and a shift by a
  // register takes only its low six bits, so the mask costs nothing.
  static constexpr std::uint32_t kShiftMask = 0x3F;
  static constexpr std::uint32_t kNoValue = 0xFFFFFF;  // an unused code
  static constexpr std::uint32_t kUnused = kNoValue << 8;
  static constexpr unsigned kSymbolShift = 8;

  std::uint32_t leaf(unsigned symbol, unsigned length) const;
  // The value of a leaf entry, or kNoValue for a link or an unused code.
  static std::uint32_t leafValue(std::uint32_t entry) { return entry & kLink ? kNoValue : entry >> kSymbolShift; }

  unsigned symbols_;  // the most the table has room for
  unsigned rootBits_;
  const std::uint32_t* values_;
  // Second-level tables are written by the build that links them, so their pages stay untouched until used.
  std::unique_ptr<std::uint32_t[]> entries_;
  std::vector<std::uint16_t> order_;  // a build's symbols by code length
};

template <typename Join>
void HuffmanTable::joinNext(unsigned first, const HuffmanTable& next, Join join) {
  const unsigned root = rootBits_;
  const unsigned nextRoot = next.rootBits_;
  std::uint32_t* entries = entries_.get();
  for (std::uint32_t i = 0; i < (1u << root);) {
    const std::uint32_t entry = entries[i];
    const std::uint32_t value = leafValue(entry);
    if (value == kNoValue) {
      ++i;
      continue;
    }
    const unsigned length = entry & kLengthMask;
    const unsigned room = root - length;
    if (value >= first) {
      // The bits behind this code, top aligned in root bits, index next's root table by its top.
      for (std::uint32_t j = 0; j < (1u << room);) {
        const std::uint32_t nextEntry = next.entries_[(j << length) >> (root - nextRoot)];
        const std::uint32_t nextValue = leafValue(nextEntry);
        const unsigned nextLength = nextEntry & kLengthMask;
        std::uint32_t both = 0;
        if (nextValue != kNoValue && nextLength <= room) both = join(value, nextValue, length + nextLength);
        if (both == 0) {
          j += 1u << (room > nextRoot ? room - nextRoot : 0);  // the indices that share next's entry
          continue;
        }
        const std::uint32_t span = 1u << (room - nextLength);
        std::fill_n(entries + i + j, span, kJoined | both);
        j += span;
      }
    }
    i += 1u << room;
  }
}

}  // namespace lzh

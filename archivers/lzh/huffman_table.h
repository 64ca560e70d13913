#pragma once
// Canonical Huffman decoding through lookup tables: a root table indexed by
// the next rootBits bits, and second-level tables for longer codes.
#include <cstdint>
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
      if (!(entry & kByte)) return false;
      in.consume(entry & kShiftMask);
      *out++ = static_cast<std::uint8_t>(entry >> kSymbolShift);
      return true;
    }
  };
  View view() const { return {entries_.data(), rootBits_}; }

 private:
  static constexpr std::uint32_t kLengthMask = 0x1F;
  // The length read as a shift: bit 5 is always clear, and a shift by a
  // register takes only its low six bits, so the mask costs nothing.
  static constexpr std::uint32_t kShiftMask = 0x3F;
  static constexpr std::uint32_t kNoValue = 0xFFFFFF;  // an unused code
  static constexpr std::uint32_t kUnused = kNoValue << 8;
  static constexpr std::uint32_t kLink = 0x40;
  static constexpr std::uint32_t kByte = 0x80;  // a valid entry of a symbol below 256
  static constexpr unsigned kSymbolShift = 8;

  std::uint32_t leaf(unsigned symbol, unsigned length) const;

  unsigned symbols_;  // the most the table has room for
  unsigned rootBits_;
  const std::uint32_t* values_;
  std::vector<std::uint32_t> entries_;
};

}  // namespace lzh

#pragma once
// Most-significant-bit-first reading of one member's compressed data. The
// refill keeps at least 56 bits ready, so a literal/length code, a position
// code and its extra bits can all be taken after one refill.
#include <cstdint>
#include <cstring>
#include <vector>

#include "raw_file.h"

namespace lzh {

class BitReader {
 public:
  // Reads size bytes of file from offset on; beyond them it yields zero bits and notes the overrun.
  BitReader(RawFile& file, std::uint64_t offset, std::uint64_t size);

  void refill() {
    if (next_ > refillLimit_) refillSlow();
    std::uint64_t word;
    std::memcpy(&word, next_, 8);
    bits_ |= __builtin_bswap64(word) >> count_;
    next_ += (63 - count_) >> 3;
    count_ |= 56;
  }

  // The next n bits (1..32) without taking them; needs a refill since n bits were last made ready.
  std::uint32_t peek(unsigned n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
  // All ready bits, left aligned.
  std::uint64_t window() const { return bits_; }
  void consume(unsigned n) {
    bits_ <<= n;
    count_ -= n;
  }
  // Takes n bits (0..32).
  std::uint32_t read(unsigned n) {
    if (n == 0) return 0;
    refill();
    const std::uint32_t value = peek(n);
    consume(n);
    return value;
  }
  // Whether more bits were taken than the data holds.
  bool overrun() const;
  // Whether reading has gone well past the end: the member is truncated.
  bool exhausted() const { return exhausted_; }

 private:
  void refillSlow();

  RawFile& file_;
  std::uint64_t fileOffset_;      // where the unread part of the data starts in the file
  std::uint64_t unread_;          // bytes of data not yet in the buffer
  std::uint64_t bufferStart_ = 0; // data offset of buffer_[0]
  std::vector<std::uint8_t> buffer_;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* dataEnd_ = nullptr;
  const std::uint8_t* refillLimit_ = nullptr;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
  bool exhausted_ = false;
  std::uint64_t size_;
};

}  // namespace lzh

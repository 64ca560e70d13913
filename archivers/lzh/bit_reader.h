#pragma once
// Most-significant-bit-first reading of one member's compressed data. The
// refill keeps at least 56 bits ready, so a literal/length code, a position
// code and its extra bits can all be taken after one refill.
#include <cstdint>
#include <cstring>

#include "common/archive_file.h"
#include "common/block_memory.h"

namespace lzh {

// Tops the bit buffer up to at least 56 bits from eight bytes at next, big end first.
inline void loadWord(const std::uint8_t*& next, std::uint64_t& bits, unsigned& count) {
  std::uint64_t word;
  std::memcpy(&word, next, 8);
  bits |= __builtin_bswap64(word) >> count;
  next += (63 - count) >> 3;
  count |= 56;
}

class BitReader {
 public:
  // Reads size bytes of file from offset on; beyond them it yields zero bits and notes the overrun.
  BitReader(archiver::ArchiveFile& file, std::uint64_t offset, std::uint64_t size);

  void refill() {
    if (next_ > refillLimit_) refillSlow();
    loadWord(next_, bits_, count_);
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
  friend class LocalBits;
  void refillSlow();

  archiver::ArchiveFile& file_;
  std::uint64_t fileOffset_;      // where the unread part of the data starts in the file
  std::uint64_t unread_;          // bytes of data not yet in the buffer
  std::uint64_t bufferStart_ = 0; // data offset of buffer_[0]
  std::size_t chunk_;             // data bytes the buffer holds at most
  archiver::Block buffer_;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* dataEnd_ = nullptr;
  const std::uint8_t* refillLimit_ = nullptr;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
  bool exhausted_ = false;
  std::uint64_t size_;
};

// The reader's state copied into locals for a decoding loop: stores of
// output bytes may alias any object in memory, but not these. Hand the state
// back (store) before anything else uses the reader, and take it again (load).
class LocalBits {
 public:
  explicit LocalBits(BitReader& owner) : owner_(owner) { load(); }
  ~LocalBits() { store(); }
  LocalBits(const LocalBits&) = delete;
  LocalBits& operator=(const LocalBits&) = delete;

  void load() {
    bits_ = owner_.bits_;
    count_ = owner_.count_;
    next_ = owner_.next_;
    limit_ = owner_.refillLimit_;
  }
  void store() {
    owner_.bits_ = bits_;
    owner_.count_ = count_;
    owner_.next_ = next_;
  }

  // Bytes that refills may take before the slow path is due.
  std::size_t readyBytes() const { return next_ < limit_ ? static_cast<std::size_t>(limit_ - next_) : 0; }
  // A refill for a loop that checked readyBytes() for all of its refills at once.
  void refillUnchecked() { loadWord(next_, bits_, count_); }
  void refill() {
    if (next_ > limit_) {
      store();
      owner_.refillSlow();
      next_ = owner_.next_;
      limit_ = owner_.refillLimit_;
    }
    loadWord(next_, bits_, count_);
  }
  std::uint32_t peek(unsigned n) const { return static_cast<std::uint32_t>(bits_ >> (64 - n)); }
  std::uint64_t window() const { return bits_; }
  void consume(unsigned n) {
    bits_ <<= n;
    count_ -= n;
  }

 private:
  BitReader& owner_;
  std::uint64_t bits_ = 0;
  unsigned count_ = 0;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* limit_ = nullptr;
};

}  // namespace lzh

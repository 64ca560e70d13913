// Deflate64 ("enhanced deflate", method 9): deflate with a 64 KiB window, length
// code 285 carrying 16 extra bits and two more distance codes. zlib cannot read it.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "inflate.h"

namespace zip {
namespace {

constexpr std::size_t kWindow = 64 * 1024;
constexpr std::size_t kFlushAt = 1024 * 1024;
constexpr std::size_t kLongestMatch = 3 + 65535;
constexpr unsigned kMaxCodeBits = 15;

constexpr std::array<std::uint16_t, 29> kLengthBase = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                                      31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 3};
constexpr std::array<std::uint8_t, 29> kLengthExtra = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                                      2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 16};
constexpr std::array<std::uint16_t, 32> kDistanceBase = {
    1,    2,    3,    4,    5,    7,     9,     13,    17,    25,    33,    49,    65,    97,    129,   193,
    257,  385,  513,  769,  1025, 1537,  2049,  3073,  4097,  6145,  8193,  12289, 16385, 24577, 32769, 49153};
constexpr std::array<std::uint8_t, 32> kDistanceExtra = {0, 0, 0, 0, 1, 1, 2,  2,  3,  3,  4,  4,  5,  5,  6,  6,
                                                        7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13, 14, 14};
constexpr std::array<std::uint8_t, 19> kCodeLengthOrder = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};

struct Failure {
  StreamStatus status;
};

// LSB-first bit input pulled block by block. Reading past the end yields zero
// bits; the decoder reports Truncated once it has used bits that were not there.
class BitReader {
 public:
  explicit BitReader(ChunkReader& input) : input_(input) {}

  std::uint32_t bits(unsigned n) {
    const std::uint32_t value = peek(n);
    drop(n);
    return value;
  }
  std::uint32_t peek(unsigned n) {
    while (count_ < n) {
      buffer_ |= std::uint64_t{nextByte()} << count_;
      count_ += 8;
    }
    return static_cast<std::uint32_t>(buffer_ & ((std::uint64_t{1} << n) - 1));
  }
  void drop(unsigned n) {
    buffer_ >>= n;
    count_ -= n;
  }
  void alignToByte() { drop(count_ % 8); }
  // Input bytes the stream has used, not counting the zeros past the end.
  std::size_t consumed() const { return overran() ? read_ : read_ + missing_ - count_ / 8; }
  bool overran() const { return missing_ > count_ / 8; }

 private:
  std::uint8_t nextByte() {
    if (pos_ == block_.size()) {
      block_ = input_.next();
      pos_ = 0;
      if (block_.empty()) {
        ++missing_;
        return 0;
      }
    }
    ++read_;
    return block_[pos_++];
  }

  ChunkReader& input_;
  Bytes block_;
  std::size_t pos_ = 0;
  std::size_t read_ = 0;
  std::size_t missing_ = 0;
  std::uint64_t buffer_ = 0;
  unsigned count_ = 0;
};

// Canonical Huffman code decoded by one lookup of its longest code length.
class HuffmanTable {
 public:
  bool build(const std::uint8_t* lengths, std::size_t symbols) {
    std::array<std::uint16_t, kMaxCodeBits + 1> counts{};
    for (std::size_t s = 0; s < symbols; ++s) ++counts[lengths[s]];
    counts[0] = 0;
    bits_ = 0;
    int left = 1;
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) {
      left = left * 2 - counts[len];
      if (left < 0) return false;  // over-subscribed
      if (counts[len]) bits_ = len;
    }
    entries_.assign(std::size_t{1} << bits_, 0);
    std::array<std::uint32_t, kMaxCodeBits + 2> next{};
    for (unsigned len = 1; len <= kMaxCodeBits; ++len) next[len + 1] = (next[len] + counts[len]) << 1;
    for (std::size_t s = 0; s < symbols; ++s) {
      const unsigned len = lengths[s];
      if (len == 0) continue;
      const std::uint32_t code = reversed(next[len]++, len);
      for (std::uint32_t i = code; i < entries_.size(); i += 1u << len)
        entries_[i] = static_cast<std::uint16_t>(s << 4 | len);
    }
    return true;
  }

  unsigned decode(BitReader& in) const {
    const std::uint16_t entry = entries_[in.peek(bits_)];
    if (entry == 0) throw Failure{StreamStatus::Corrupt};  // a code the table leaves unused
    in.drop(entry & 15);
    return entry >> 4;
  }

 private:
  static std::uint32_t reversed(std::uint32_t code, unsigned len) {
    std::uint32_t r = 0;
    for (unsigned i = 0; i < len; ++i, code >>= 1) r = r << 1 | (code & 1);
    return r;
  }
  std::vector<std::uint16_t> entries_;
  unsigned bits_ = 0;
};

// The output with the last 64 KiB kept for matches; full stretches go to the sink.
class Window {
 public:
  explicit Window(const BlockSink& sink)
      : buffer_(std::make_unique_for_overwrite<std::uint8_t[]>(kFlushAt + kLongestMatch)), sink_(sink) {}

  void literal(std::uint8_t byte) { buffer_[pos_++] = byte; }

  void copy(std::size_t distance, std::size_t length) {
    if (distance > pos_) throw Failure{StreamStatus::Corrupt};
    std::uint8_t* to = buffer_.get() + pos_;
    const std::uint8_t* from = to - distance;
    if (distance >= length) {
      std::memcpy(to, from, length);
    } else {
      for (std::size_t i = 0; i < length; ++i) to[i] = from[i];
    }
    pos_ += length;
  }

  // Room for one more symbol's output (up to kLongestMatch bytes).
  void makeRoom() {
    if (pos_ < kFlushAt) return;
    flush();
    std::memmove(buffer_.get(), buffer_.get() + pos_ - kWindow, kWindow);
    pos_ = kWindow;
    flushed_ = kWindow;
  }

  std::uint8_t* reserve(std::size_t& room) {
    makeRoom();
    room = kFlushAt + kLongestMatch - pos_;
    return buffer_.get() + pos_;
  }
  void commit(std::size_t n) { pos_ += n; }

  void flush() {
    if (pos_ > flushed_ && !sink_(Bytes(buffer_.get() + flushed_, pos_ - flushed_)))
      throw Failure{StreamStatus::Stopped};
    flushed_ = pos_;
  }

 private:
  std::unique_ptr<std::uint8_t[]> buffer_;
  const BlockSink& sink_;
  std::size_t pos_ = 0;
  std::size_t flushed_ = 0;
};

class Decoder {
 public:
  Decoder(ChunkReader& input, const BlockSink& sink) : in_(input), out_(sink) {}

  void run() {
    bool last = false;
    while (!last) {
      last = in_.bits(1) == 1;
      switch (in_.bits(2)) {
        case 0: storedBlock(); break;
        case 1: fixedCodes(); codedBlock(); break;
        case 2: dynamicCodes(); codedBlock(); break;
        default: throw Failure{StreamStatus::Corrupt};
      }
      checkInput();
    }
    out_.flush();
  }

  std::size_t consumed() const { return in_.consumed(); }
  bool overran() const { return in_.overran(); }

 private:
  void checkInput() const {
    if (in_.overran()) throw Failure{StreamStatus::Truncated};
  }

  void storedBlock() {
    in_.alignToByte();
    const std::uint32_t length = in_.bits(16);
    if ((in_.bits(16) ^ 0xFFFF) != length) throw Failure{StreamStatus::Corrupt};
    for (std::uint32_t left = length; left > 0;) {
      std::size_t room = 0;
      std::uint8_t* to = out_.reserve(room);
      const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(room, left));
      for (std::uint32_t i = 0; i < n; ++i) to[i] = static_cast<std::uint8_t>(in_.bits(8));
      out_.commit(n);
      left -= n;
      checkInput();
    }
  }

  void fixedCodes() {
    std::array<std::uint8_t, 288 + 32> lengths{};
    std::fill(lengths.begin(), lengths.begin() + 144, 8);
    std::fill(lengths.begin() + 144, lengths.begin() + 256, 9);
    std::fill(lengths.begin() + 256, lengths.begin() + 280, 7);
    std::fill(lengths.begin() + 280, lengths.begin() + 288, 8);
    std::fill(lengths.begin() + 288, lengths.end(), 5);
    literals_.build(lengths.data(), 288);
    distances_.build(lengths.data() + 288, 32);
  }

  void dynamicCodes() {
    const unsigned literalCount = in_.bits(5) + 257;
    const unsigned distanceCount = in_.bits(5) + 1;
    const unsigned codeLengthCount = in_.bits(4) + 4;
    std::array<std::uint8_t, 19> codeLengthLengths{};
    for (unsigned i = 0; i < codeLengthCount; ++i) codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(in_.bits(3));
    HuffmanTable codeLengths;
    if (!codeLengths.build(codeLengthLengths.data(), 19)) throw Failure{StreamStatus::Corrupt};

    std::array<std::uint8_t, 288 + 32> lengths{};
    const unsigned total = literalCount + distanceCount;
    for (unsigned i = 0; i < total;) {
      const unsigned symbol = codeLengths.decode(in_);
      unsigned repeat = 1;
      std::uint8_t value = static_cast<std::uint8_t>(symbol);
      if (symbol == 16) {
        if (i == 0) throw Failure{StreamStatus::Corrupt};
        value = lengths[i - 1];
        repeat = 3 + in_.bits(2);
      } else if (symbol == 17) {
        value = 0;
        repeat = 3 + in_.bits(3);
      } else if (symbol == 18) {
        value = 0;
        repeat = 11 + in_.bits(7);
      }
      if (i + repeat > total) throw Failure{StreamStatus::Corrupt};
      std::fill_n(lengths.begin() + i, repeat, value);
      i += repeat;
      checkInput();
    }
    if (lengths[256] == 0) throw Failure{StreamStatus::Corrupt};  // no end-of-block code
    if (!literals_.build(lengths.data(), literalCount) ||
        !distances_.build(lengths.data() + literalCount, distanceCount))
      throw Failure{StreamStatus::Corrupt};
  }

  void codedBlock() {
    for (;;) {
      out_.makeRoom();
      const unsigned symbol = literals_.decode(in_);
      if (symbol < 256) {
        out_.literal(static_cast<std::uint8_t>(symbol));
        continue;
      }
      if (symbol == 256) return;
      const unsigned code = symbol - 257;
      if (code >= kLengthBase.size()) throw Failure{StreamStatus::Corrupt};
      const std::size_t length = kLengthBase[code] + in_.bits(kLengthExtra[code]);
      const unsigned distanceCode = distances_.decode(in_);
      const std::size_t distance = kDistanceBase[distanceCode] + in_.bits(kDistanceExtra[distanceCode]);
      out_.copy(distance, length);
      if (in_.overran()) throw Failure{StreamStatus::Truncated};
    }
  }

  BitReader in_;
  Window out_;
  HuffmanTable literals_;
  HuffmanTable distances_;
};

}  // namespace

StreamResult inflateDeflate64(ChunkReader& input, const BlockSink& sink) {
  Decoder decoder(input, sink);
  try {
    decoder.run();
    return {StreamStatus::Ended, decoder.consumed()};
  } catch (const Failure& failure) {
    // Bits that were never there make any stream look damaged.
    const bool cut = failure.status == StreamStatus::Corrupt && decoder.overran();
    return {cut ? StreamStatus::Truncated : failure.status, decoder.consumed()};
  }
}

}  // namespace zip

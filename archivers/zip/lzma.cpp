// An LZMA decoder written from the format's public description: a binary range
// coder with adaptive 11-bit probabilities, literals coded with the previous byte
// (and, after a match, the byte at the last distance) as context, and matches at
// a new distance or at one of the last four, chosen by a 12-state machine.
#include "lzma.h"

#include <algorithm>
#include <array>
#include <memory>
#include <new>
#include <vector>

namespace zip {
namespace {

using Prob = std::uint16_t;

constexpr unsigned kProbBits = 11;
constexpr Prob kProbHalf = 1 << (kProbBits - 1);
constexpr unsigned kMoveBits = 5;
constexpr std::uint32_t kTop = 1u << 24;
constexpr unsigned kStates = 12;
constexpr unsigned kLiteralStates = 7;  // below: the last thing coded was a literal
constexpr unsigned kPosBitsMax = 4;
constexpr unsigned kLengthStates = 4;  // distance slots are modelled apart for lengths 2, 3, 4 and longer
constexpr unsigned kSlotBits = 6;
constexpr unsigned kEndPosModel = 14;  // slots from here on send their middle bits uncoded
constexpr unsigned kFullDistances = 1u << (kEndPosModel >> 1);
constexpr unsigned kAlignBits = 4;
constexpr unsigned kMinMatch = 2;
constexpr std::uint32_t kMarkerDistance = 0xFFFFFFFF;
constexpr std::uint32_t kMinDictionary = 4096;
constexpr std::uint64_t kMaxWindow = std::uint64_t{1} << 30;
constexpr std::size_t kFlushEvery = 256 * 1024;
constexpr std::size_t kHeaderSize = 4 + 5;

struct Failure {
  StreamStatus status;
};

[[noreturn]] void fail(StreamStatus status) { throw Failure{status}; }

// The input bytes one at a time; past the end it gives zeros and remembers it.
class InputBytes {
 public:
  explicit InputBytes(ChunkReader& input) : input_(input) {}
  std::uint8_t next() {
    if (next_ == end_ && !fetch()) {
      overran_ = true;
      return 0;
    }
    return *next_++;
  }
  bool overran() const { return overran_; }
  std::size_t consumed() const { return before_ + static_cast<std::size_t>(next_ - begin_); }

 private:
  bool fetch() {
    const Bytes block = input_.next();
    if (block.empty()) return false;
    before_ += static_cast<std::size_t>(end_ - begin_);
    begin_ = next_ = block.data();
    end_ = block.data() + block.size();
    return true;
  }
  ChunkReader& input_;
  const std::uint8_t* begin_ = nullptr;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::size_t before_ = 0;
  bool overran_ = false;
};

class RangeDecoder {
 public:
  // The first byte is always 0; a code equal to the range cannot come from an encoder.
  explicit RangeDecoder(InputBytes& in) : in_(in) {
    const std::uint8_t first = in_.next();
    for (int i = 0; i < 4; ++i) code_ = code_ << 8 | in_.next();
    if (first != 0 || code_ == range_) fail(StreamStatus::Corrupt);
  }

  unsigned bit(Prob& prob) {
    const std::uint32_t bound = (range_ >> kProbBits) * prob;
    unsigned result;
    if (code_ < bound) {
      range_ = bound;
      prob = static_cast<Prob>(prob + (((1u << kProbBits) - prob) >> kMoveBits));
      result = 0;
    } else {
      range_ -= bound;
      code_ -= bound;
      prob = static_cast<Prob>(prob - (prob >> kMoveBits));
      result = 1;
    }
    normalize();
    return result;
  }

  // Bits with an even chance, most significant first.
  std::uint32_t direct(unsigned count) {
    std::uint32_t value = 0;
    while (count-- > 0) {
      range_ >>= 1;
      const std::uint32_t one = code_ >= range_ ? 1 : 0;
      code_ -= range_ & (0u - one);
      value = value << 1 | one;
      normalize();
    }
    return value;
  }

  // An encoder flushes so that the code ends at zero.
  bool endedCleanly() const { return code_ == 0; }

 private:
  void normalize() {
    if (range_ < kTop) {
      range_ <<= 8;
      code_ = code_ << 8 | in_.next();
    }
  }
  InputBytes& in_;
  std::uint32_t range_ = 0xFFFFFFFF;
  std::uint32_t code_ = 0;
};

// A binary tree of probabilities over `bits` bits, most significant first.
unsigned tree(RangeDecoder& rc, Prob* probs, unsigned bits) {
  unsigned node = 1;
  for (unsigned i = 0; i < bits; ++i) node = node << 1 | rc.bit(probs[node]);
  return node - (1u << bits);
}

// The same tree read least significant bit first.
unsigned reverseTree(RangeDecoder& rc, Prob* probs, unsigned bits) {
  unsigned node = 1;
  unsigned value = 0;
  for (unsigned i = 0; i < bits; ++i) {
    const unsigned bit = rc.bit(probs[node]);
    node = node << 1 | bit;
    value |= bit << i;
  }
  return value;
}

// Match lengths from 0 (meaning 2) to 271: 8 short ones and 8 middle ones per
// position state, then 256 long ones.
struct LengthModel {
  Prob choice = kProbHalf;
  Prob choice2 = kProbHalf;
  std::array<Prob, (1u << kPosBitsMax) << 3> low;
  std::array<Prob, (1u << kPosBitsMax) << 3> middle;
  std::array<Prob, 256> high;

  LengthModel() {
    low.fill(kProbHalf);
    middle.fill(kProbHalf);
    high.fill(kProbHalf);
  }
  unsigned decode(RangeDecoder& rc, unsigned posState) {
    if (!rc.bit(choice)) return tree(rc, &low[posState << 3], 3);
    if (!rc.bit(choice2)) return 8 + tree(rc, &middle[posState << 3], 3);
    return 16 + tree(rc, high.data(), 8);
  }
};

struct Properties {
  unsigned lc = 0;
  unsigned lp = 0;
  unsigned pb = 0;
  std::uint32_t dictionary = 0;
};

struct Model {
  explicit Model(const Properties& p) : literals(std::size_t{0x300} << (p.lc + p.lp), kProbHalf) {
    for (auto* probs : {&isMatch, &isRep0Long}) probs->fill(kProbHalf);
    for (auto* probs : {&isRep, &isRepG0, &isRepG1, &isRepG2}) probs->fill(kProbHalf);
    slots.fill(kProbHalf);
    special.fill(kProbHalf);
    align.fill(kProbHalf);
  }
  std::vector<Prob> literals;
  std::array<Prob, kStates << kPosBitsMax> isMatch;
  std::array<Prob, kStates << kPosBitsMax> isRep0Long;
  std::array<Prob, kStates> isRep;
  std::array<Prob, kStates> isRepG0;
  std::array<Prob, kStates> isRepG1;
  std::array<Prob, kStates> isRepG2;
  std::array<Prob, kLengthStates << kSlotBits> slots;
  std::array<Prob, 1 + kFullDistances - kEndPosModel> special;
  std::array<Prob, 1u << kAlignBits> align;
  LengthModel length;
  LengthModel repLength;
};

// The dictionary as a ring: bytes leave for the sink when it wraps and every
// kFlushEvery bytes, and stay behind for later matches.
class Window {
 public:
  Window(std::size_t capacity, const BlockSink& sink)
      : buffer_(new (std::nothrow) std::uint8_t[capacity]), capacity_(capacity), sink_(sink) {
    if (!buffer_) fail(StreamStatus::Corrupt);
  }
  std::uint64_t total() const { return total_; }
  // Whether a match may reach `distance` bytes back (distance from 1).
  bool reaches(std::uint64_t distance) const { return distance <= total_ && distance <= capacity_; }
  std::uint8_t back(std::uint32_t distance) const {
    return buffer_[pos_ >= distance ? pos_ - distance : pos_ + capacity_ - distance];
  }
  void put(std::uint8_t byte) {
    buffer_[pos_++] = byte;
    ++total_;
    if (pos_ == capacity_) wrap();
  }
  void copy(std::uint32_t distance, unsigned length) {
    while (length-- > 0) put(back(distance));
  }
  void flushIfDue() {
    if (pos_ - flushed_ >= kFlushEvery) flush();
  }
  void flush() {
    if (pos_ > flushed_ && !sink_(Bytes(buffer_.get() + flushed_, pos_ - flushed_))) fail(StreamStatus::Stopped);
    flushed_ = pos_;
  }

 private:
  void wrap() {
    flush();
    pos_ = flushed_ = 0;
  }
  std::unique_ptr<std::uint8_t[]> buffer_;
  std::size_t capacity_;
  const BlockSink& sink_;
  std::size_t pos_ = 0;
  std::size_t flushed_ = 0;
  std::uint64_t total_ = 0;
};

Properties readHeader(InputBytes& in) {
  std::array<std::uint8_t, kHeaderSize> header;
  for (std::uint8_t& byte : header) byte = in.next();
  if (in.overran()) fail(StreamStatus::Truncated);
  // Bytes 0 and 1 name the encoder's version; bytes 2 and 3 the properties' size.
  unsigned props = header[4];
  if (le16(header.data() + 2) != 5 || props >= 9 * 5 * 5) fail(StreamStatus::Corrupt);
  Properties p;
  p.lc = props % 9;
  props /= 9;
  p.lp = props % 5;
  p.pb = props / 5;
  p.dictionary = std::max(le32(header.data() + 5), kMinDictionary);
  return p;
}

class Decoder {
 public:
  Decoder(InputBytes& in, const Properties& p, std::size_t window, const BlockSink& sink)
      : in_(in), rc_(in), p_(p), model_(p), window_(window, sink) {}

  // Until size bytes came out, then, with an end marker, until that marker.
  void run(std::uint64_t size, bool endMarker) {
    left_ = size;
    while ((left_ > 0 || endMarker) && step()) {
      if (in_.overran()) fail(StreamStatus::Truncated);
      window_.flushIfDue();
    }
    if (in_.overran()) fail(StreamStatus::Truncated);
    window_.flush();
  }

 private:
  // One literal or match; false after the end marker.
  bool step() {
    const unsigned posState = static_cast<unsigned>(window_.total()) & ((1u << p_.pb) - 1);
    if (!rc_.bit(model_.isMatch[state_ << kPosBitsMax | posState])) {
      literal();
      state_ = state_ < 4 ? 0 : state_ < 10 ? state_ - 3 : state_ - 6;
      return true;
    }
    unsigned length;
    if (rc_.bit(model_.isRep[state_])) {
      if (window_.total() == 0) fail(StreamStatus::Corrupt);
      if (rc_.bit(model_.isRepG0[state_])) {
        promoteRepeat();
      } else if (!rc_.bit(model_.isRep0Long[state_ << kPosBitsMax | posState])) {
        state_ = state_ < kLiteralStates ? 9 : 11;
        emit(rep_[0], 1);  // one byte from the latest distance
        return true;
      }
      length = model_.repLength.decode(rc_, posState);
      state_ = state_ < kLiteralStates ? 8 : 11;
    } else {
      length = model_.length.decode(rc_, posState);
      state_ = state_ < kLiteralStates ? 7 : 10;
      const std::uint32_t distance = newDistance(length);
      if (distance == kMarkerDistance) {
        if (!rc_.endedCleanly()) fail(StreamStatus::Corrupt);
        return false;
      }
      if (!window_.reaches(std::uint64_t{distance} + 1)) fail(StreamStatus::Corrupt);
      rep_ = {distance, rep_[0], rep_[1], rep_[2]};
    }
    emit(rep_[0], length + kMinMatch);
    return true;
  }

  // A match at one of the three distances before the latest: it moves to the front.
  void promoteRepeat() {
    const unsigned index = !rc_.bit(model_.isRepG1[state_]) ? 1 : !rc_.bit(model_.isRepG2[state_]) ? 2 : 3;
    const std::uint32_t distance = rep_[index];
    for (unsigned i = index; i > 0; --i) rep_[i] = rep_[i - 1];
    rep_[0] = distance;
  }

  std::uint32_t newDistance(unsigned length) {
    const unsigned slot = tree(rc_, &model_.slots[std::min(length, kLengthStates - 1) << kSlotBits], kSlotBits);
    if (slot < 4) return slot;
    const unsigned middle = (slot >> 1) - 1;
    const std::uint32_t base = (2u | (slot & 1)) << middle;
    if (slot < kEndPosModel) return base + reverseTree(rc_, &model_.special[base - slot], middle);
    const std::uint32_t high = rc_.direct(middle - kAlignBits) << kAlignBits;
    return base + high + reverseTree(rc_, model_.align.data(), kAlignBits);
  }

  void literal() {
    const unsigned previous = window_.total() == 0 ? 0 : window_.back(1);
    const std::size_t context = ((static_cast<std::size_t>(window_.total()) & ((1u << p_.lp) - 1)) << p_.lc) +
                                (previous >> (8 - p_.lc));
    Prob* probs = &model_.literals[0x300 * context];
    unsigned symbol = 1;
    if (state_ >= kLiteralStates) {
      // After a match, the byte at the latest distance steers the first bits.
      unsigned matched = window_.back(rep_[0] + 1);
      while (symbol < 0x100) {
        const unsigned matchBit = (matched >> 7) & 1;
        matched <<= 1;
        const unsigned bit = rc_.bit(probs[((1 + matchBit) << 8) + symbol]);
        symbol = symbol << 1 | bit;
        if (bit != matchBit) break;
      }
    }
    while (symbol < 0x100) symbol = symbol << 1 | rc_.bit(probs[symbol]);
    emitLiteral(static_cast<std::uint8_t>(symbol));
  }

  void emitLiteral(std::uint8_t byte) {
    if (left_ == 0) fail(StreamStatus::Corrupt);  // only the end marker may follow the declared size
    window_.put(byte);
    --left_;
  }

  void emit(std::uint32_t distance, unsigned length) {
    if (length > left_) fail(StreamStatus::Corrupt);
    window_.copy(distance + 1, length);
    left_ -= length;
  }

  InputBytes& in_;
  RangeDecoder rc_;
  Properties p_;
  Model model_;
  Window window_;
  unsigned state_ = 0;
  std::array<std::uint32_t, 4> rep_{};
  std::uint64_t left_ = 0;
};

}  // namespace

StreamResult decodeLzma(ChunkReader& input, const BlockSink& sink, std::uint64_t size, bool endMarker) {
  InputBytes in(input);
  try {
    const Properties p = readHeader(in);
    // A match never reaches further back than the output so far.
    const std::uint64_t window = std::max<std::uint64_t>(std::min<std::uint64_t>(p.dictionary, size), 1);
    if (window > kMaxWindow) fail(StreamStatus::Corrupt);
    Decoder(in, p, static_cast<std::size_t>(window), sink).run(size, endMarker);
  } catch (const Failure& failure) {
    // Past the input's end the decoder read zeros: whatever they made of it, the data was cut short.
    return {in.overran() && failure.status == StreamStatus::Corrupt ? StreamStatus::Truncated : failure.status,
            in.consumed()};
  }
  return {StreamStatus::Ended, in.consumed()};
}

}  // namespace zip

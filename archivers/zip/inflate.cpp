// One table-driven decoder for raw Deflate (method 8) and Deflate64 (method 9).
// Deflate64 only widens the window to 64 KiB, gives length code 285 a base of 3
// with 16 extra bits and adds distance codes 30 and 31, so the variant lives in
// the symbol tables and the window size, not in the decoding loop.
#include "common/block_memory.h"
#include "common/match_copy.h"
#include "inflate.h"
#include "inflate_tables.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#define INFLATE_BMI2
#endif

namespace zip {
namespace {

using namespace inflate_internal;

constexpr std::size_t kBlock = 256 * 1024;
constexpr std::size_t kMaxWindow = 64 * 1024;
constexpr std::size_t kLongestMatch = 3 + 65535;
// Output past this point goes to the sink before the next symbol.
constexpr std::size_t kFlushAt = kMaxWindow + kBlock;
// Room for three literals and the longest match after the flush point, plus what
// wide copies write beyond a match's end.
constexpr std::size_t kBufferSize = kFlushAt + 3 + kLongestMatch + 64;

struct Failure {
  StreamStatus status;
};

// The input a round of the decoding loop may read: three refills of up to seven bytes, each loading eight.
constexpr std::ptrdiff_t kRoundInput = 3 * 7 + 8;

// Most matches are short and far back: three wide copies without a branch on the
// length cover them (a loop on the length mispredicts often). The source lies 16
// or more bytes back, or outside the window; may write up to 47 bytes past the end.
inline std::uint8_t* copyFrom(std::uint8_t* out, const std::uint8_t* from, std::size_t length) {
  std::uint8_t* const end = out + length;
  std::memcpy(out, from, 16);
  std::memcpy(out + 16, from + 16, 16);
  std::memcpy(out + 32, from + 32, 16);
  for (out += 48, from += 48; out < end; out += 16, from += 16) std::memcpy(out, from, 16);
  return end;
}

inline std::uint8_t* copyMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
  if (distance < 16) return archiver::copyMatch(out, distance, length);
  return copyFrom(out, out - distance, length);
}

// The byte values in order, and room behind them for a wide copy: a literal can be
// copied from here as a match is from the window.
constexpr std::array<std::uint8_t, 256 + 48> kByteValues = [] {
  std::array<std::uint8_t, 256 + 48> values{};
  for (unsigned i = 0; i < 256; ++i) values[i] = static_cast<std::uint8_t>(i);
  return values;
}();

class Inflater {
 public:
  StreamResult run(ChunkReader& input, const BlockSink& sink, Variant variant) {
    start(input, sink, variant);
    try {
      decode();
      return {StreamStatus::Ended, consumed()};
    } catch (const Failure& failure) {
      // Bits that were never there make any stream look damaged.
      const bool cut = failure.status == StreamStatus::Corrupt && overran();
      return {cut ? StreamStatus::Truncated : failure.status, consumed()};
    }
  }

 private:
  void start(ChunkReader& input, const BlockSink& sink, Variant variant) {
    input_ = &input;
    next_ = end_ = nullptr;
    taken_ = missing_ = 0;
    exhausted_ = false;
    bits_ = 0;
    count_ = 0;
    sink_ = &sink;
    window_ = variant == Variant::Deflate64 ? kMaxWindow : kMaxWindow / 2;
    wide_ = variant == Variant::Deflate64;
    symbols_ = &symbolsFor(variant);
    fixed_ = &fixedTablesFor(variant);
    current_ = 0;
    if (!buffers_[0]) {
      for (auto& buffer : buffers_) buffer = archiver::allocateBlock(kBufferSize);
    }
    base_ = out_ = flushed_ = buffers_[0].get();
  }

  // --- Input ---

  bool overran() const { return missing_ * 8 > count_; }
  std::size_t consumed() const {
    const std::size_t unread = static_cast<std::size_t>(end_ - next_);
    return overran() ? taken_ - unread : taken_ - unread + missing_ - count_ / 8;
  }

  bool fetch() {
    if (exhausted_) return false;
    const Bytes block = input_->next();
    if (block.empty()) {
      exhausted_ = true;
      return false;
    }
    next_ = block.data();
    end_ = next_ + block.size();
    taken_ += block.size();
    return true;
  }

  // Near the end of a block and past the end of the input, where zero bits stand
  // in for the missing ones until the decoder has used one of them.
  void refillSlow() {
    if (overran()) throw Failure{StreamStatus::Truncated};
    while (count_ < 56) {
      if (next_ == end_ && !fetch()) {
        ++missing_;
      } else {
        bits_ |= std::uint64_t{*next_++} << count_;
      }
      count_ += 8;
    }
  }

  void refill() {
    if (end_ - next_ >= 8)
      refillFast(next_, bits_, count_);
    else
      refillSlow();
  }

  std::uint32_t take(unsigned n) {
    if (count_ < n) refill();
    const auto value = static_cast<std::uint32_t>(bits_ & lowBits(n));
    bits_ >>= n;
    count_ -= n;
    return value;
  }

  // --- Output ---

  void flush() {
    if (out_ > flushed_ && !(*sink_)(Bytes(flushed_, static_cast<std::size_t>(out_ - flushed_))))
      throw Failure{StreamStatus::Stopped};
    flushed_ = out_;
  }

  // Hands the output on and continues in the other buffer behind a copy of the
  // window, so that the block just passed on stays intact until the next one.
  void wrap() {
    flush();
    current_ ^= 1;
    std::uint8_t* const other = buffers_[current_].get();
    std::memcpy(other, out_ - window_, window_);
    base_ = other;
    out_ = flushed_ = other + window_;
  }

  // --- Blocks ---

  void decode() {
    for (bool last = false; !last;) {
      last = take(1) == 1;
      switch (take(2)) {
        case 0: storedBlock(); break;
        case 1: fixedCodes(); codedBlock(); break;
        case 2: dynamicCodes(); codedBlock(); break;
        default: throw Failure{StreamStatus::Corrupt};
      }
      if (overran()) throw Failure{StreamStatus::Truncated};
    }
    flush();
  }

  void storedBlock() {
    take(count_ % 8);
    const std::uint32_t length = take(16);
    if ((take(16) ^ 0xFFFF) != length) throw Failure{StreamStatus::Corrupt};
    if (overran()) throw Failure{StreamStatus::Truncated};
    std::uint32_t left = length;
    for (; left > 0 && count_ >= 8 * (missing_ + 1); --left) {
      if (out_ >= base_ + kFlushAt) wrap();
      *out_++ = static_cast<std::uint8_t>(take(8));
    }
    if (left == 0) return;
    bits_ = 0;  // the bytes still in the buffer are the ones copied next
    while (left > 0) {
      if (next_ == end_ && !fetch()) throw Failure{StreamStatus::Truncated};
      if (out_ >= base_ + kFlushAt) wrap();
      std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(end_ - next_));
      n = std::min(n, static_cast<std::size_t>(base_ + kFlushAt - out_));
      std::memcpy(out_, next_, n);
      out_ += n;
      next_ += n;
      left -= static_cast<std::uint32_t>(n);
    }
  }

  // The tables stay from member to member: a run of small members with fixed codes copies them once.
  void fixedCodes() {
    if (held_ == fixed_) return;
    std::copy(fixed_->literals.begin(), fixed_->literals.end(), literals_.begin());
    std::copy(fixed_->distances.begin(), fixed_->distances.end(), distances_.begin());
    held_ = fixed_;
  }

  void buildCodes(const std::uint8_t* lengths, unsigned literalCount, unsigned distanceCount) {
    if (!buildTable(literals_.data(), literals_.size(), kLiteralRoot, lengths, literalCount,
                    symbols_->literals.data(), Incomplete::OneCodeAllowed) ||
        !buildTable(distances_.data(), distances_.size(), kDistanceRoot, lengths + literalCount, distanceCount,
                    symbols_->distances.data(), Incomplete::OneOrNoCodeAllowed))
      throw Failure{StreamStatus::Corrupt};
  }

  void dynamicCodes() {
    held_ = nullptr;
    const unsigned literalCount = take(5) + 257;
    const unsigned distanceCount = take(5) + 1;
    const unsigned codeLengthCount = take(4) + 4;
    std::array<std::uint8_t, 19> codeLengthLengths{};
    for (unsigned i = 0; i < codeLengthCount; ++i)
      codeLengthLengths[kCodeLengthOrder[i]] = static_cast<std::uint8_t>(take(3));
    std::array<std::uint32_t, 1u << kCodeLengthRoot> codeLengthTable;
    if (!buildTable(codeLengthTable.data(), codeLengthTable.size(), kCodeLengthRoot, codeLengthLengths.data(), 19,
                    symbols_->codeLengths.data(), Incomplete::Refused))
      throw Failure{StreamStatus::Corrupt};

    std::array<std::uint8_t, 288 + 32> lengths;
    const unsigned total = literalCount + distanceCount;
    // The bit buffer stays in locals here: through the members, every take would go to memory.
    const std::uint8_t* next = next_;
    std::uint64_t bits = bits_;
    unsigned count = count_;
    const auto save = [&] {
      next_ = next;
      bits_ = bits;
      count_ = count;
    };
    const auto corrupt = [&] {
      save();
      throw Failure{StreamStatus::Corrupt};
    };
    const auto take = [&](unsigned n) {
      const auto value = static_cast<unsigned>(bits & lowBits(n));
      bits >>= n;
      count -= n;
      return value;
    };
    for (unsigned i = 0; i < total;) {
      // Room for a code and the most extra bits after it.
      if (count < kCodeLengthRoot + 7) {
        if (end_ - next >= 8) {
          refillFast(next, bits, count);
        } else {
          save();
          refillSlow();
          next = next_;
          bits = bits_;
          count = count_;
        }
      }
      const std::uint32_t e = codeLengthTable[bits & lowBits(kCodeLengthRoot)];
      take(e & kTaken);
      if (e & kInvalid) corrupt();
      const unsigned symbol = e >> 16;
      if (symbol < 16) {
        lengths[i++] = static_cast<std::uint8_t>(symbol);
        continue;
      }
      unsigned repeat = 0;
      std::uint8_t value = 0;
      if (symbol == 16) {
        if (i == 0) corrupt();  // nothing to repeat
        value = lengths[i - 1];
        repeat = 3 + take(2);
      } else if (symbol == 17) {
        repeat = 3 + take(3);
      } else {
        repeat = 11 + take(7);
      }
      if (repeat > total - i) corrupt();
      std::fill_n(lengths.begin() + i, repeat, value);
      i += repeat;
    }
    save();
    if (lengths[256] == 0) throw Failure{StreamStatus::Corrupt};  // no end-of-block code
    buildCodes(lengths.data(), literalCount, distanceCount);
  }

  // The hot loop, built for Deflate and Deflate64 apart (only the first needs no
  // refill between two literals and a match's length) and twice more: with BMI2,
  // where taking a code's bits is one instruction and shifts take any register,
  // for processors that have it, and for any x86-64.
  void codedBlock() {
#ifdef INFLATE_BMI2
    if (hasBmi2()) return wide_ ? codedBlockBmi2<true>() : codedBlockBmi2<false>();
#endif
    return wide_ ? decodeSymbols<true>() : decodeSymbols<false>();
  }

#ifdef INFLATE_BMI2
  static bool hasBmi2() {
    static const bool yes = __builtin_cpu_supports("bmi2");
    return yes;
  }
  template <bool kWide>
  __attribute__((target("bmi2"))) void codedBlockBmi2() {
    decodeSymbols<kWide>();
  }
#endif

  // The hot loop keeps its state in locals that only inlined code touches: a
  // local whose address reached an outlined call would live in memory. Only the
  // low byte of count is the number of bits held (see the table entries).
  template <bool kWide>
  __attribute__((always_inline)) void decodeSymbols() {
    // The tables are reached through this, at fixed offsets: pointers of their own would take registers the loop needs.
    const std::uint8_t* next = nullptr;
    const std::uint8_t* end = nullptr;
    std::uint64_t bits = 0;
    unsigned count = 0;
    std::uint8_t* out = nullptr;
    // A round of the loop (up to three literals or a match) that starts before both
    // of these is clear: there is input for its refills and room for its output.
    const std::uint8_t* roundsEnd = nullptr;
    std::uint8_t* flushAt = nullptr;
    std::uint32_t e = 0;

    const auto save = [&]() __attribute__((always_inline)) {
      next_ = next;
      bits_ = bits;
      count_ = count & kTaken;
      out_ = out;
    };
    const auto load = [&]() __attribute__((always_inline)) {
      next = next_;
      end = end_;
      bits = bits_;
      count = count_;
      out = out_;
      roundsEnd = end - std::min<std::ptrdiff_t>(end - next, kRoundInput);
      flushAt = base_ + kFlushAt;
    };
    load();
    // A clear round refills without asking whether the input holds eight more bytes.
    const auto top = [&](auto clear) __attribute__((always_inline)) {
      if (clear || end - next >= 8) {
        refillFast(next, bits, count);
      } else {
        save();
        refillSlow();
        load();
      }
    };
    // Drops n bits, or an entry's bits: the entry's flags and value land above the count's low byte.
    const auto drop = [&](std::uint32_t n) __attribute__((always_inline)) {
      bits >>= n & 63;
      count -= n;
    };
    const auto fail = [&](std::uint32_t dropped) __attribute__((always_inline)) {
      drop(dropped);
      save();
      throw Failure{StreamStatus::Corrupt};
    };
    // The entry of a longer code, in the sub-table a root entry points to.
    const auto follow = [&](const std::uint32_t* table, std::uint32_t entry, unsigned root)
                            __attribute__((always_inline)) {
                              drop(root);
                              return table[(entry >> 16) + (bits & lowBits(entry >> kCodeShift & 15))];
                            };
    // The entry's base plus the extra bits after its code, both dropped. A length's
    // or distance's entry has no flag in bits 12-13, so the code's bits can be
    // read as the six bits a shift takes; a literal's flag only lengthens the
    // shift, which leaves its byte with no extra bits.
    const auto valueOf = [&](std::uint32_t entry) __attribute__((always_inline)) {
      const std::size_t value = (entry >> 16) + ((bits & lowBits(entry & kTaken)) >> (std::rotr(entry, kCodeShift) & 63));
      drop(entry);
      return value;
    };
    const auto literal = [&]() __attribute__((always_inline)) {
      drop(e);
      *out++ = static_cast<std::uint8_t>(e >> 16);
    };

    // The root entry of the next code is looked up as soon as the bits before it
    // are dropped, before the refill that follows: a refill only adds bits above
    // the 15 a lookup may need, so it never waits on the table.
    const auto rootEntry = [&]() __attribute__((always_inline)) { e = literals_[bits & lowBits(kLiteralRoot)]; };

    // A round decodes up to three literals, or up to two and a match; it starts with
    // the entry of its first code, and false ends the block. Flag tests that are
    // rarely true come in one test each, with the cases apart behind it.
    const auto round = [&](auto clear) __attribute__((always_inline)) {
      top(clear);
      // Literals whose codes fit the root table come first, with no sub-table test:
      // after three of up to 11 bits, any code of up to 15 is still held.
      static_assert(3 * kLiteralRoot + kMaxCodeBits <= 56);
      if (e & kLiteral) {
        literal();
        rootEntry();
        if (e & kLiteral) {
          literal();
          rootEntry();
          if (e & kLiteral) {
            literal();
            rootEntry();
            return true;
          }
        }
      }
      if (e & (kSubTable | kEndOfBlock | kInvalid)) {
        if (e & kSubTable) e = follow(literals_.data(), e, kLiteralRoot);
        if (e & kLiteral) {
          literal();
          rootEntry();
          return true;
        }
        if (e & kInvalid) fail(e);
        if (e & kEndOfBlock) {
          drop(e);
          return false;
        }
      }
      // After two literals a Deflate length still leaves the distance's root bits;
      // a Deflate64 length may not.
      static_assert(2 * kLiteralRoot + kLongestLengthCode + kDistanceRoot <= 56);
      if constexpr (kWide) {
        if ((count & kTaken) < kLongestLength64Code + kDistanceRoot) top(clear);
      }
      const std::size_t length = valueOf(e);
      e = distances_[bits & lowBits(kDistanceRoot)];
      top(clear);
      if (e & (kSubTable | kInvalid)) {
        if (e & kSubTable) e = follow(distances_.data(), e, kDistanceRoot);
        if (e & kInvalid) fail(e);
      }
      const std::size_t distance = valueOf(e);
      static_assert(kLongestDistanceCode + kLiteralRoot <= 56);
      rootEntry();
      // Compared as addresses: a distance past the output's start would make no pointer.
      if (reinterpret_cast<std::uintptr_t>(out) - distance < reinterpret_cast<std::uintptr_t>(base_)) fail(0);
      out = copyMatch(out, distance, length);
      return true;
    };

    // A literal or a match of Deflate through one path, with no branch between
    // them: whether the next symbol is a literal is what the processor
    // mispredicts most. A literal is copied from the byte values as a match is
    // from the window; its distance entry, looked up all the same, counts for
    // nothing. A refill leaves 64 bits that are there, so after a length and its
    // distance the next root entry's bits still are.
    static_assert(kLongestLengthCode + kLongestDistanceCode + kLiteralRoot <= 64);
    const auto symbol = [&]() __attribute__((always_inline)) {
      refillFast(next, bits, count);
      const std::uint64_t match = std::uint64_t{0} - ((e & kLiteral) == 0);  // all ones for a match
      const std::size_t value = valueOf(e);
      std::uint32_t d = distances_[bits & lowBits(kDistanceRoot)] & static_cast<std::uint32_t>(match);
      if (d & (kSubTable | kInvalid)) {
        if (d & kSubTable) d = follow(distances_.data(), d, kDistanceRoot);
        if (d & kInvalid) fail(d);
      }
      const std::size_t distance = valueOf(d);
      rootEntry();
      const auto at = reinterpret_cast<std::uintptr_t>(out);
      if (at - distance < reinterpret_cast<std::uintptr_t>(base_)) fail(0);
      if (distance - 1 < 15) {
        out = archiver::copyMatch(out, distance, value);
        return;
      }
      const auto byte = reinterpret_cast<std::uintptr_t>(kByteValues.data()) + value;
      const std::uintptr_t from = byte ^ ((byte ^ (at - distance)) & match);
      const std::size_t advance = ((value - 1) & match) + 1;
      out = copyFrom(out, reinterpret_cast<const std::uint8_t*>(from), advance);
    };

    top(std::false_type{});
    rootEntry();
    for (;;) {
      if (next < roundsEnd && out < flushAt) {
        if constexpr (!kWide) {
          if (!(e & (kSubTable | kEndOfBlock | kInvalid))) {
            symbol();
            continue;
          }
        }
        if (!round(std::true_type{})) break;
        continue;
      }
      if (out >= flushAt) {
        save();
        wrap();
        load();
      }
      if (!round(std::false_type{})) break;
    }
    save();
  }

  ChunkReader* input_ = nullptr;
  const std::uint8_t* next_ = nullptr;
  const std::uint8_t* end_ = nullptr;
  std::size_t taken_ = 0;    // bytes of all blocks fetched
  std::size_t missing_ = 0;  // zero bytes supplied past the end
  bool exhausted_ = false;
  std::uint64_t bits_ = 0;   // beyond count_, only bits of the bytes at next_
  unsigned count_ = 0;

  const BlockSink* sink_ = nullptr;
  std::size_t window_ = 0;
  bool wide_ = false;  // Deflate64
  archiver::Block buffers_[2];
  int current_ = 0;
  std::uint8_t* base_ = nullptr;
  std::uint8_t* out_ = nullptr;
  std::uint8_t* flushed_ = nullptr;

  const Symbols* symbols_ = nullptr;
  const FixedTables* fixed_ = nullptr;
  const FixedTables* held_ = nullptr;  // the fixed tables that the tables below hold, if they do
  std::array<std::uint32_t, kLiteralTableSize> literals_;
  std::array<std::uint32_t, kDistanceTableSize> distances_;
};

// One inflater per thread, reused from member to member: archives of many small
// files would otherwise spend their time allocating the output buffers.
StreamResult inflateRaw(ChunkReader& input, const BlockSink& sink, Variant variant) {
  thread_local std::unique_ptr<Inflater> shared;
  thread_local bool busy = false;
  if (busy) return std::make_unique<Inflater>()->run(input, sink, variant);  // a sink that inflates
  if (!shared) shared = std::make_unique<Inflater>();
  struct Claim {
    bool& busy;
    explicit Claim(bool& b) : busy(b) { busy = true; }
    ~Claim() { busy = false; }
  } claim(busy);
  return shared->run(input, sink, variant);
}

}  // namespace

StreamResult inflateDeflate(ChunkReader& input, const BlockSink& sink) { return inflateRaw(input, sink, Variant::Deflate); }

StreamResult inflateDeflate64(ChunkReader& input, const BlockSink& sink) {
  return inflateRaw(input, sink, Variant::Deflate64);
}

}  // namespace zip

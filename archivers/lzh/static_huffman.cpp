// -lh4- to -lh7- and -lhx-: blocks of static Huffman codes, each block
// starting with the code lengths of its three codes.
#include <algorithm>
#include <array>
#include <cstring>

#include "common/match_copy.h"
#include "decoders.h"

namespace lzh {
namespace {

constexpr unsigned kLiteralSymbols = 510;  // 256 literals and match lengths 3..256
constexpr unsigned kLiteralCountBits = 9;
constexpr unsigned kLengthCodeSymbols = 19;
constexpr unsigned kLengthCodeCountBits = 5;
constexpr unsigned kMatchOffset = 256 - 3;

// A match length code and the position code after it, when both fit in the
// literal table's root bits, decode with one lookup. The entry holds:
//   bits 0-4    bits to take: both codes and the extra bits
//   bit 7       kByte: a match of 32 bytes at most from 17 bytes back or more
//   bits 8-13   bits of both codes less one, where the position code's last bit lies
//   bits 14-19  63 less the extra bits
//   bits 20-28  the match length less one
//   bit 29      the distance's leading one (position symbols from 1 on)
// Symbol p of the position code is the distance 1 for p = 0, otherwise a
// leading one followed by p - 1 extra bits, plus one.
constexpr unsigned kJoinedCodeShift = 8;
constexpr unsigned kJoinedExtraShift = 14;
constexpr unsigned kJoinedLengthShift = 20;
constexpr unsigned kJoinedLeadShift = 29;
// The bits to take, as a shift: bit 5 is always clear, and a shift by a register
// takes only its low six bits, so the mask stays off the chain from one lookup to the next.
constexpr unsigned kTakeMask = 63;
constexpr unsigned kFarLength = 32;
constexpr unsigned kFarDistance = 17;

// history: the farthest back a match may reach.
std::uint32_t joinMatch(std::uint32_t symbol, std::uint32_t position, unsigned codeBits, std::size_t history) {
  const std::uint32_t extra = position & kExtraBitsMask;
  const std::uint32_t base = position >> kBaseShift;
  const std::uint32_t lead = base == 1 ? 0 : 1;
  const std::uint32_t length = symbol - kMatchOffset;
  // Codes of no bits leave no code bit to set as the leading one.
  if (base != (lead << extra) + 1 || codeBits == 0) return 0;
  const bool far = base >= kFarDistance && length <= kFarLength && (std::size_t{base - 1} << 1) <= history;
  return (codeBits + extra) | (far ? HuffmanTable::kByte : 0) | (codeBits - 1) << kJoinedCodeShift |
         (63 - extra) << kJoinedExtraShift | (length - 1) << kJoinedLengthShift | lead << kJoinedLeadShift;
}

class BlockReader {
 public:
  BlockReader(const Method& method, BitReader& in, Workspace& workspace)
      : method_(method), in_(in), workspace_(workspace) {}

  bool readTables() {
    if (!readCodeLengths(workspace_.lengthCodes, kLengthCodeSymbols, kLengthCodeCountBits, 3) || !readLiteralLengths() ||
        !readCodeLengths(workspace_.positions, method_.positionSymbols, method_.positionBits, -1))
      return false;
    const std::size_t history = historyOf(method_);
    workspace_.literals.joinNext(256, workspace_.positions,
                                 [history](std::uint32_t symbol, std::uint32_t position, unsigned codeBits) {
                                   return joinMatch(symbol, position, codeBits, history);
                                 });
    return true;
  }

 private:
  // Code lengths of the length-code and position codes: three bits, and 7
  // extended by a run of one bits.
  bool readCodeLengths(HuffmanTable& table, unsigned symbols, unsigned countBits, int zerosAfter) {
    const unsigned count = in_.read(countBits);
    if (count == 0) {
      const unsigned symbol = in_.read(countBits);
      if (symbol >= symbols) return false;
      table.setSingle(symbol);
      return true;
    }
    if (count > symbols) return false;
    std::uint8_t lengths[32] = {};
    unsigned i = 0;
    while (i < count) {
      in_.refill();
      unsigned length = in_.peek(3);
      if (length < 7) {
        in_.consume(3);
      } else {
        // The run of ones after 111 adds to the length; a zero ends it.
        const std::uint64_t rest = ~(in_.window() << 3);
        const unsigned ones = static_cast<unsigned>(__builtin_clzll(rest | 1));
        if (ones > HuffmanTable::kMaxLength - 7) return false;
        length += ones;
        in_.consume(3 + ones + 1);
      }
      lengths[i++] = static_cast<std::uint8_t>(length);
      if (static_cast<int>(i) == zerosAfter) {
        const unsigned zeros = in_.read(2);
        i = std::min(i + zeros, count);
      }
    }
    return table.build(lengths, symbols);
  }

  bool readLiteralLengths() {
    HuffmanTable& table = workspace_.literals;
    const unsigned count = in_.read(kLiteralCountBits);
    if (count == 0) {
      const unsigned symbol = in_.read(kLiteralCountBits);
      if (symbol >= kLiteralSymbols) return false;
      table.setSingle(symbol);
      return true;
    }
    if (count > kLiteralSymbols) return false;
    std::uint8_t lengths[kLiteralSymbols] = {};
    unsigned i = 0;
    while (i < count) {
      in_.refill();
      const int code = workspace_.lengthCodes.decode(in_);
      if (code < 0) return false;
      if (code > 2) {
        lengths[i++] = static_cast<std::uint8_t>(code - 2);
        continue;
      }
      // 0, 1, 2: runs of zero lengths
      const unsigned zeros = code == 0 ? 1 : code == 1 ? in_.read(4) + 3 : in_.read(kLiteralCountBits) + 20;
      if (zeros > count - i) return false;
      i += zeros;
    }
    return table.build(lengths, kLiteralSymbols);
  }

  const Method& method_;
  BitReader& in_;
  Workspace& workspace_;
};

// A match or literal decodes from at most 16 + 16 + 19 bits, so one refill
// (at least 56 bits, at most 7 bytes taken) serves a whole symbol.
constexpr std::size_t kMaxSymbolBytes = 7;
constexpr std::size_t kMaxMatchLength = 256;

struct Codes {
  HuffmanTable::View literals;
  HuffmanTable::View positions;
  std::size_t history;
};

// A match from 16 or more bytes back copies 32 bytes at once, so that most
// take no loop; the window's slack takes the overrun.
inline std::uint8_t* copyShortMatch(std::uint8_t* out, std::size_t distance, std::size_t length) {
  if (distance < 16 || length > 32) return archiver::copyMatch(out, distance, length);
  std::memcpy(out, out - distance, 16);
  std::memcpy(out + 16, out + 16 - distance, 16);
  return out + length;
}

// The distance of a joined match from bits not yet taken: a one set over the
// position code's last bit leads the extra bits, and lead is added (0 only
// for the distance 1, which has no leading one).
inline std::size_t joinedDistance(std::uint32_t entry, const LocalBits& bits, std::size_t lead) {
  const std::uint64_t led = (bits.window() << ((entry >> kJoinedCodeShift) & 63)) | std::uint64_t{1} << 63;
  return (led >> ((entry >> kJoinedExtraShift) & 63)) + lead;
}
// The match length of a joined entry; 1 for a literal's entry, whose bits there are clear.
inline std::size_t joinedLength(std::uint32_t entry) { return ((entry >> kJoinedLengthShift) & 0x1FF) + 1; }

// Copies a match of length from distance back, cut at limit with cut.
template <bool cut>
inline std::uint8_t* copyMatch(std::uint8_t* cursor, std::size_t distance, std::size_t length, const std::uint8_t* limit,
                               const Codes& codes) {
  if (distance > codes.history) return nullptr;
  if (cut) length = std::min<std::size_t>(length, static_cast<std::size_t>(limit - cursor));
  return copyShortMatch(cursor, distance, length);
}

// Writes the literal or match whose root entry is entry, its bits refilled,
// to cursor; with cut, a match stops at limit. Returns the new cursor, or
// nullptr for a corrupt code.
template <bool cut>
inline std::uint8_t* decodeEntry(std::uint32_t entry, LocalBits& bits, std::uint8_t* cursor, const std::uint8_t* limit,
                                 const Codes& codes) {
  if (codes.literals.takeByte(entry, bits, cursor)) return cursor;
  if (HuffmanTable::joined(entry)) {
    const std::size_t distance = joinedDistance(entry, bits, (entry >> kJoinedLeadShift) & 1);
    bits.consume(entry & kTakeMask);
    return copyMatch<cut>(cursor, distance, joinedLength(entry), limit, codes);
  }
  const int symbol = codes.literals.decodeFrom(entry, bits);
  if (symbol < 256) {
    if (symbol < 0) return nullptr;
    *cursor = static_cast<std::uint8_t>(symbol);
    return cursor + 1;
  }
  const int position = codes.positions.decode(bits);
  if (position < 0) return nullptr;
  // Shifted twice, so that no extra bits shift by none instead of by 64.
  const unsigned extra = static_cast<unsigned>(position) & kExtraBitsMask;
  const std::size_t distance = (static_cast<unsigned>(position) >> kBaseShift) + ((bits.window() >> 1) >> (63 - extra));
  bits.consume(extra);
  return copyMatch<cut>(cursor, distance, static_cast<std::size_t>(symbol - kMatchOffset), limit, codes);
}

// Bytes 0 to 255 and room behind: a literal is copied from here as a match
// is from the window, so that the two take one path.
constexpr std::array<std::uint8_t, 256 + 32> kByteRamp = [] {
  std::array<std::uint8_t, 256 + 32> ramp{};
  for (unsigned i = 0; i < 256; ++i) ramp[i] = static_cast<std::uint8_t>(i);
  return ramp;
}();

// Decodes count symbols with no bounds checks: the caller made sure that
// count longest matches fit before stop and count + 1 refills before the
// input's refill limit. A literal of a root code and a joined match marked
// kByte (32 bytes at most from 17 back or more) take one path with no branch
// between them, as whether the next symbol is a literal is hard to predict.
std::uint8_t* decodeRun(std::size_t count, LocalBits& bits, std::uint8_t* cursor, const Codes& codes) {
  bits.refillUnchecked();
  std::uint32_t entry = codes.literals.rootEntry(bits);
  do {
    if (!(entry & HuffmanTable::kByte)) {
      cursor = decodeEntry<false>(entry, bits, cursor, nullptr, codes);
      if (!cursor) return nullptr;
      bits.refillUnchecked();
      entry = codes.literals.rootEntry(bits);
    } else {
      // A literal is copied from the ramp, a match from the window: the source
      // is chosen by a mask (a far match always has its leading one; what a
      // literal's entry gives as its distance is never used).
      const std::size_t distance = joinedDistance(entry, bits, 1);
      const auto matchFrom = reinterpret_cast<std::uintptr_t>(cursor) - distance;
      const auto literalFrom = reinterpret_cast<std::uintptr_t>(kByteRamp.data() + ((entry >> 8) & 0xFF));
      // All ones for a joined entry, whose top bit is set, by a sign-extending shift.
      const auto isMatch = static_cast<std::uintptr_t>(static_cast<std::intptr_t>(static_cast<std::int32_t>(entry)) >> 31);
      static_assert(HuffmanTable::kJoined >> 31 == 1);
      const auto from = reinterpret_cast<const std::uint8_t*>(literalFrom ^ ((literalFrom ^ matchFrom) & isMatch));
      bits.consume(entry & kTakeMask);
      // Such an entry takes 30 bits at most of the 56 a refill readies, so
      // the next root bits are there already: looking them up before the
      // refill keeps the refill off the chain from one lookup to the next.
      static_assert(2 * Workspace::kLiteralRootBits + (kMaxPositionSymbols - 2) <= 56);
      const std::uint32_t next = codes.literals.rootEntry(bits);
      std::memcpy(cursor, from, 16);
      std::memcpy(cursor + 16, from + 16, 16);
      cursor += joinedLength(entry);
      bits.refillUnchecked();
      entry = next;
    }
  } while (--count != 0);
  return cursor;
}

}  // namespace

DecodeResult decodeStaticHuffman(const Method& method, BitReader& in, OutputWindow& out, Workspace& workspace) {
  BlockReader blocks(method, in, workspace);
  // Root sizes as constants: shifts by an immediate keep registers free in the loop.
  const Codes codes{{workspace.literals.view().entries, Workspace::kLiteralRootBits},
                    {workspace.positions.view().entries, Workspace::kPositionRootBits},
                    out.historySize()};
  std::uint8_t* cursor = out.cursor();
  std::uint8_t* stop = out.stop();
  std::uint8_t* limit = out.copyLimit();
  std::size_t blockLeft = 0;
  LocalBits bits(in);
  for (;;) {
    if (cursor >= stop) {
      if (const auto end = nextWriteBlock(out, in, cursor, stop, limit)) return *end;
    }
    if (blockLeft == 0) {
      if (in.exhausted()) return DecodeResult::Truncated;
      bits.store();
      blockLeft = in.read(16);
      if (blockLeft == 0) blockLeft = 0x10000;
      const bool tablesRead = blocks.readTables();
      bits.load();
      if (!tablesRead) return in.exhausted() ? DecodeResult::Truncated : DecodeResult::Corrupt;
    }
    // Symbols that surely fit both buffers are decoded without checks, the rest one at a time.
    std::size_t run = std::min({blockLeft, static_cast<std::size_t>(stop - cursor) / kMaxMatchLength,
                                std::max<std::size_t>(bits.readyBytes() / kMaxSymbolBytes, 1) - 1});
    if (run > 0) {
      cursor = decodeRun(run, bits, cursor, codes);
    } else {
      run = 1;
      bits.refill();
      cursor = decodeEntry<true>(codes.literals.rootEntry(bits), bits, cursor, limit, codes);
    }
    if (!cursor) return DecodeResult::Corrupt;
    blockLeft -= run;
  }
}

}  // namespace lzh

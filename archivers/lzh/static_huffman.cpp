// -lh4- to -lh7- and -lhx-: blocks of static Huffman codes, each block
// starting with the code lengths of its three codes.
#include <algorithm>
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

class BlockReader {
 public:
  BlockReader(const Method& method, BitReader& in, Workspace& workspace)
      : method_(method), in_(in), workspace_(workspace) {}

  bool readTables() {
    return readCodeLengths(workspace_.lengthCodes, kLengthCodeSymbols, kLengthCodeCountBits, 3) && readLiteralLengths() &&
           readCodeLengths(workspace_.positions, method_.positionSymbols, method_.positionBits, -1);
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

// Writes a literal or match symbol, its position read from refilled bits, to
// cursor; with cut, a match stops at limit. Returns the new cursor, or nullptr
// for a corrupt code.
template <bool cut>
inline std::uint8_t* decodeSymbol(int symbol, LocalBits& bits, std::uint8_t* cursor, const std::uint8_t* limit,
                                  const Codes& codes) {
  if (symbol < 256) {
    if (symbol < 0) return nullptr;
    *cursor = static_cast<std::uint8_t>(symbol);
    return cursor + 1;
  }
  std::size_t length = static_cast<std::size_t>(symbol - kMatchOffset);
  const int position = codes.positions.decode(bits);
  if (position < 0) return nullptr;
  // Shifted twice, so that no extra bits shift by none instead of by 64.
  const unsigned extra = static_cast<unsigned>(position) & kExtraBitsMask;
  const std::size_t distance = (static_cast<unsigned>(position) >> kBaseShift) + ((bits.window() >> 1) >> (63 - extra));
  bits.consume(extra);
  if (distance > codes.history) return nullptr;
  if (cut) length = std::min<std::size_t>(length, static_cast<std::size_t>(limit - cursor));
  return copyShortMatch(cursor, distance, length);
}

// Decodes count symbols with no bounds checks: the caller made sure that
// count longest matches fit before stop and count + 1 refills before the
// input's refill limit. Each root entry is looked up once, and before the
// refill (which only adds bits behind the ones it needs), so that the two
// overlap; two root-code literals share one refill.
std::uint8_t* decodeRun(std::size_t count, LocalBits& bits, std::uint8_t* cursor, const Codes& codes) {
  const HuffmanTable::View& literals = codes.literals;
  bits.refillUnchecked();
  std::uint32_t entry = literals.rootEntry(bits);
  for (;;) {
    if (literals.takeByte(entry, bits, cursor)) {
      entry = literals.rootEntry(bits);  // a root code leaves at least 44 bits
      if (--count == 0) return cursor;
      if (literals.takeByte(entry, bits, cursor)) {
        const std::uint32_t next = bits.peek(literals.rootBits);  // two leave at least 32
        bits.refillUnchecked();
        entry = literals.entries[next];
        if (--count == 0) return cursor;
        continue;
      }
      bits.refillUnchecked();
    }
    cursor = decodeSymbol<false>(literals.decodeFrom(entry, bits), bits, cursor, nullptr, codes);
    if (!cursor) return nullptr;
    bits.refillUnchecked();
    entry = literals.rootEntry(bits);
    if (--count == 0) return cursor;
  }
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
      cursor = decodeSymbol<true>(codes.literals.decode(bits), bits, cursor, limit, codes);
    }
    if (!cursor) return DecodeResult::Corrupt;
    blockLeft -= run;
  }
}

}  // namespace lzh

// LHARK's own method, which its archives label -lh7-: blocks of three
// transmitted codes as in -lh5-, but copy lengths and distances with extra
// bits as in Deflate, up to 514 bytes and 64 KiB back.
#include <algorithm>
#include <optional>

#include "byte_output.h"
#include "decoders.h"
#include "prefix_code.h"

namespace lzh {
namespace {

constexpr unsigned kMainSymbols = 289;
constexpr unsigned kDistanceSymbols = 32;
constexpr unsigned kLongestCopy = 514;

// A length of three bits, 7 extended by a run of one bits; nullopt when it grows past any code.
std::optional<unsigned> readLength(BitReader& in) {
  unsigned length = in.read(3);
  if (length < 7) return length;
  while (in.read(1))
    if (++length > PrefixCode::kMaxLength) return std::nullopt;
  return length;
}

// Lengths read one after another; after the third, two bits skip that many zero lengths.
bool readLengths(BitReader& in, PrefixCode& code, unsigned countBits, bool skipAfterThird) {
  const unsigned count = in.read(countBits);
  if (count == 0) {
    code.setSingle(in.read(countBits));
    return true;
  }
  std::uint8_t lengths[64] = {};
  for (unsigned i = 0; i < count;) {
    const auto length = readLength(in);
    if (!length) return false;
    lengths[i++] = static_cast<std::uint8_t>(*length);
    if (skipAfterThird && i == 3) i = std::min(i + in.read(2), count);
  }
  return code.build(lengths, count);
}

bool readMainLengths(BitReader& in, const PrefixCode& lengthCode, PrefixCode& main) {
  const unsigned count = in.read(9);
  if (count == 0) {
    const unsigned symbol = in.read(9);
    if (symbol >= kMainSymbols) return false;
    main.setSingle(symbol);
    return true;
  }
  if (count > kMainSymbols) return false;
  std::uint8_t lengths[kMainSymbols] = {};
  for (unsigned i = 0; i < count;) {
    const int symbol = lengthCode.decode(in);
    if (symbol < 0) return false;
    if (symbol > 2) {
      lengths[i++] = static_cast<std::uint8_t>(symbol - 2);
      continue;
    }
    const unsigned zeros = symbol == 0 ? 1 : symbol == 1 ? 3 + in.read(4) : 20 + in.read(9);
    i = std::min(i + zeros, count);
  }
  return main.build(lengths, count);
}

// Symbols 256..263 copy 3..10 bytes; then four symbols per number of extra bits.
unsigned copyLength(BitReader& in, unsigned symbol) {
  if (symbol < 264) return symbol - 253;
  if (symbol == 288) return kLongestCopy;
  const unsigned extra = (symbol - 260) / 4;
  return ((4 + symbol % 4) << extra) + 3 + in.read(extra);
}

// Symbols 0..3 go 1..4 bytes back; then two symbols per number of extra bits.
unsigned distance(BitReader& in, unsigned symbol) {
  if (symbol < 4) return symbol + 1;
  const unsigned extra = (symbol - 2) / 2;
  return ((2 + symbol % 2) << extra) + in.read(extra) + 1;
}

struct Codes {
  PrefixCode lengths, main, distances;

  bool read(BitReader& in) {
    return readLengths(in, lengths, 5, true) && readMainLengths(in, lengths, main) && readLengths(in, distances, 6, false);
  }
};

}  // namespace

DecodeResult decodeLhark(BitReader& in, OutputWindow& window) {
  ByteOutput out(window);
  Codes codes;
  unsigned blockLeft = 0;
  while (!out.done()) {
    if (in.overrun()) return DecodeResult::Truncated;
    // A block of no commands is followed straight by the next block's header.
    if (blockLeft == 0) {
      blockLeft = in.read(16);
      if (!codes.read(in)) return DecodeResult::Corrupt;
      continue;
    }
    --blockLeft;
    const int symbol = codes.main.decode(in);
    if (symbol < 0) return DecodeResult::Corrupt;
    if (symbol < 256) {
      out.put(static_cast<std::uint8_t>(symbol));
      continue;
    }
    const unsigned length = copyLength(in, static_cast<unsigned>(symbol));
    const int distanceSymbol = codes.distances.decode(in);
    if (distanceSymbol < 0 || distanceSymbol >= static_cast<int>(kDistanceSymbols)) return DecodeResult::Corrupt;
    out.copy(distance(in, static_cast<unsigned>(distanceSymbol)), length);
  }
  return out.result();
}

}  // namespace lzh

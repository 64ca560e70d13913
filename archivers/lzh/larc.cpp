// -lzs- and -lz5- of LArc: LZSS with a flag per item and match positions
// given as absolute places in a ring buffer.
#include <algorithm>
#include <array>

#include "common/match_copy.h"
#include "decoders.h"

namespace lzh {
namespace {

struct RingCode {
  unsigned size;       // ring buffer bytes
  unsigned firstWrite; // ring position of the first output byte
};

constexpr RingCode kLzs{2048, 2048 - 17};
constexpr RingCode kLz5{4096, 4096 - 18};

// The window history as the ring buffer holds it before the first byte.
void placeRing(OutputWindow& out, const RingCode& code, const std::uint8_t* ring) {
  for (unsigned j = 0; j < code.size; ++j) out.history()[j] = ring[(code.firstWrite + j) % code.size];
}

// -lz5- starts from a ring of runs and ramps rather than of blanks.
std::array<std::uint8_t, 4096> lz5InitialRing() {
  std::array<std::uint8_t, 4096> ring;
  ring.fill(' ');
  unsigned at = 0;
  for (unsigned value = 0; value < 256; ++value)
    for (int k = 0; k < 13; ++k) ring[at++] = static_cast<std::uint8_t>(value);
  for (unsigned value = 0; value < 256; ++value) ring[at++] = static_cast<std::uint8_t>(value);
  for (unsigned value = 0; value < 256; ++value) ring[at++] = static_cast<std::uint8_t>(255 - value);
  for (int k = 0; k < 128; ++k) ring[at++] = 0;
  return ring;
}

// Runs the shared loop; next(ringPosition, cursor, limit) writes one literal or match.
template <typename Item>
DecodeResult ringLoop(BitReader& in, OutputWindow& out, const RingCode& code, Item item) {
  std::uint8_t* cursor = out.cursor();
  std::uint8_t* stop = out.stop();
  std::uint8_t* limit = out.copyLimit();
  unsigned ring = code.firstWrite;
  for (;;) {
    if (cursor >= stop) {
      if (const auto end = nextWriteBlock(out, in, cursor, stop, limit)) return *end;
    }
    std::uint8_t* const before = cursor;
    item(ring, cursor, limit);
    ring = (ring + static_cast<unsigned>(cursor - before)) & (code.size - 1);
  }
}

void copyFromRing(std::uint8_t*& cursor, const std::uint8_t* limit, const RingCode& code, unsigned ring,
                  unsigned position, std::size_t length) {
  const unsigned back = (ring - position) & (code.size - 1);
  const std::size_t distance = back == 0 ? code.size : back;
  cursor = archiver::copyMatch(cursor, distance, std::min<std::size_t>(length, static_cast<std::size_t>(limit - cursor)));
}

}  // namespace

DecodeResult decodeLzs(BitReader& in, OutputWindow& out) {
  return ringLoop(in, out, kLzs, [&](unsigned ring, std::uint8_t*& cursor, const std::uint8_t* limit) {
    if (in.read(1)) {
      *cursor++ = static_cast<std::uint8_t>(in.read(8));
      return;
    }
    in.refill();
    const unsigned position = in.peek(11);
    in.consume(11);
    const unsigned length = in.peek(4) + 2;
    in.consume(4);
    copyFromRing(cursor, limit, kLzs, ring, position, length);
  });
}

DecodeResult decodeLz5(BitReader& in, OutputWindow& out) {
  static const auto initialRing = lz5InitialRing();
  placeRing(out, kLz5, initialRing.data());
  unsigned flags = 0;  // the low byte holds the flags, bit 8 and up count what is left
  return ringLoop(in, out, kLz5, [&](unsigned ring, std::uint8_t*& cursor, const std::uint8_t* limit) {
    if (flags <= 1) flags = in.read(8) | 0x100;
    const bool literal = flags & 1;
    flags >>= 1;
    if (literal) {
      *cursor++ = static_cast<std::uint8_t>(in.read(8));
      return;
    }
    const unsigned low = in.read(8);
    const unsigned high = in.read(8);
    copyFromRing(cursor, limit, kLz5, ring, low | ((high & 0xF0) << 4), (high & 0x0F) + 3);
  });
}

}  // namespace lzh

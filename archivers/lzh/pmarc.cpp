// -pm1- and -pm2- of PMarc: LZ77 whose literals are places in a list of byte
// values ordered by how recently each was written.
#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "byte_output.h"
#include "decoders.h"
#include "prefix_code.h"

namespace lzh {
namespace {

// The output, with every byte written also moved to the front of the list.
class RecencyOutput {
 public:
  explicit RecencyOutput(OutputWindow& out) : out_(out) {
    std::size_t at = 0;
    const auto append = [&](unsigned from, unsigned to) {
      for (unsigned value = from; value <= to; ++value) order_[at++] = static_cast<std::uint8_t>(value);
    };
    append(0x20, 0x7F);
    append(0x00, 0x1F);
    append(0xA0, 0xDF);
    append(0x80, 0x9F);
    append(0xE0, 0xFF);
  }

  ByteOutput& bytes() { return out_; }
  bool literal(unsigned index) { return put(order_[index]); }
  bool copy(std::size_t distance, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
      if (!put(out_.back(distance))) return false;
    return true;
  }

 private:
  bool put(std::uint8_t byte) {
    // Every value is in the list once.
    const auto* found = static_cast<const std::uint8_t*>(std::memchr(order_.data(), byte, order_.size()));
    std::memmove(order_.data() + 1, order_.data(), static_cast<std::size_t>(found - order_.data()));
    order_[0] = byte;
    return out_.put(byte);
  }

  ByteOutput out_;
  std::array<std::uint8_t, 256> order_;
};

// A class's extra bits added to its base give the literal's place in the list.
struct LiteralClass {
  unsigned base;
  unsigned bits;
};

// ---- -pm1-: fixed codes that widen as the output grows ----

constexpr std::array<LiteralClass, 6> kPm1Classes = {{{0, 4}, {16, 4}, {32, 5}, {64, 6}, {128, 6}, {192, 6}}};

// For each selector, the code words of the classes: the bits, then the class letter.
// Selector 17 has two words each for D and E as the original program had them.
constexpr std::array<std::array<std::string_view, 6>, 31> kPm1ClassCodes = {{
    {"0000A", "0001B", "001C", "01D", "10E", "11F"},    {"000A", "001B", "010C", "10D", "11E", "011F"},
    {"000A", "001B", "01C", "10D", "110E", "111F"},     {"00A", "010B", "011C", "10D", "110E", "111F"},
    {"00A", "010B", "10C", "011D", "110E", "111F"},     {"00A", "010B", "10C", "11D", "0110E", "0111F"},
    {"00A", "01B", "100C", "101D", "110E", "111F"},     {"00A", "01B", "100C", "11D", "1010E", "1011F"},
    {"00A", "01B", "10C", "110D", "1110E", "1111F"},    {"0A", "1000B", "101C", "110D", "111E", "1001F"},
    {"0A", "1000B", "101C", "11D", "10010E", "10011F"}, {"0A", "1000B", "1001C", "101D", "110E", "111F"},
    {"0A", "100B", "1010C", "110D", "111E", "1011F"},   {"0A", "100B", "101C", "110D", "1110E", "1111F"},
    {"0A", "100B", "11C", "1010D", "10110E", "10111F"}, {"0A", "10B", "1100C", "1101D", "1110E", "1111F"},
    {"0A", "10B", "110C", "1110D", "11110E", "11111F"}, {"01C", "000D", "10D", "001E", "11E"},
    {"00A", "010B", "10C", "11D", "011E"},              {"00A", "01B", "10C", "110D", "111E"},
    {"0A", "1000B", "101C", "11D", "1001E"},            {"0A", "100B", "101C", "110D", "111E"},
    {"0A", "100B", "11C", "1010D", "1011E"},            {"0A", "10B", "110C", "1110D", "1111E"},
    {"000A", "001B", "01C", "1D"},                      {"00A", "010B", "1C", "011D"},
    {"00A", "01B", "10C", "11D"},                       {"0A", "100B", "11C", "101D"},
    {"0A", "10B", "110C", "111D"},                      {"0A", "10B", "11C"},
    {"0A", "1B"},
}};

// Every row is a complete code, so some word always matches within five bits.
unsigned pm1Class(BitReader& in, unsigned selector) {
  if (selector >= kPm1ClassCodes.size()) return 0;  // the last selector has no code: always A
  char read[6] = {};
  for (std::size_t used = 1; used <= 5; ++used) {
    read[used - 1] = in.read(1) ? '1' : '0';
    for (std::string_view word : kPm1ClassCodes[selector])
      if (word.size() == used + 1 && word.compare(0, used, read) == 0) return static_cast<unsigned>(word.back() - 'A');
  }
  return 0;
}

unsigned pm1RunLength(BitReader& in) {
  if (const unsigned v = in.read(2); v < 3) return 1 + v;
  if (const unsigned w = in.read(3); w < 7) return 4 + w;
  const unsigned x = in.read(4);
  if (x < 14) return 11 + x;
  return x == 14 ? 25 + in.read(6) : 89 + in.read(7);
}

unsigned pm1CopyLength(BitReader& in) {
  if (const unsigned v = in.read(2); v < 3) return 3 + v;
  const unsigned w = in.read(3);
  if (w <= 4) return 6 + w;
  if (w == 5) return 11 + in.read(2);
  if (w == 6) return 15 + in.read(3);
  const unsigned y = in.read(6);
  if (y <= 61) return 23 + y;
  return y == 62 ? 85 + in.read(5) : 117 + in.read(7);
}

// The copy kind: its code grows with the output written so far.
unsigned pm1CopyKind(BitReader& in, std::uint64_t written) {
  if (in.read(1) == 0) {
    if (written >= 576 && in.read(1)) return 4;
    return written >= 64 ? in.read(1) : 0;
  }
  if (written >= 64 && in.read(1) == 0) return 3;
  if (written >= 2624 && in.read(1) == 0) return 5;
  return 2;
}

// The distance field of a kind starts at 8 bits and widens by one each time
// the output passes base + 256, + 512, + 1024 ...
unsigned pm1Distance(BitReader& in, unsigned kind, std::uint64_t written) {
  struct Kind {
    unsigned base, bits, widenings;
  };
  static constexpr Kind kKinds[] = {{0, 6, 0}, {64, 8, 0}, {0, 6, 0}, {64, 8, 1}, {576, 8, 3}, {2624, 8, 5}};
  const Kind& k = kKinds[kind];
  unsigned bits = k.bits;
  for (unsigned i = 0; i < k.widenings && written >= k.base + (256u << i); ++i) ++bits;
  return k.base + in.read(bits);
}

// false: the member ends here (complete, refused or corrupt; see the output's result).
bool pm1Copy(BitReader& in, RecencyOutput& out, DecodeResult& corrupt) {
  const std::uint64_t written = out.bytes().count();
  const unsigned kind = pm1CopyKind(in, written);
  const unsigned length = kind < 2 ? 2 : pm1CopyLength(in);
  const unsigned distance = pm1Distance(in, kind, written);
  if (distance >= written) {
    corrupt = DecodeResult::Corrupt;
    return false;
  }
  return out.copy(distance + 1, length);
}

// ---- -pm2-: transmitted codes, replaced at fixed output counts ----

constexpr std::array<LiteralClass, 8> kPm2Classes = {
    {{0, 3}, {8, 3}, {16, 4}, {32, 5}, {64, 5}, {96, 5}, {128, 6}, {192, 6}}};
constexpr std::array<LiteralClass, 5> kPm2LongCopies = {{{17, 3}, {25, 3}, {33, 5}, {65, 6}, {129, 7}}};
constexpr unsigned kPm2ShortCopy = 8, kPm2FirstCopy = 9, kPm2FirstLongCopy = 23, kPm2Repeat = 28;

class Pm2Codes {
 public:
  explicit Pm2Codes(BitReader& in) : in_(in) {}

  bool readMain() {
    const unsigned count = in_.read(5);
    const unsigned shortest = in_.read(3);
    offsetsNeeded_ = count >= 10 && !(count == 29 && shortest == 0);
    if (shortest == 0) {
      if (count == 0) return false;
      main_.setSingle(count - 1);
      return true;
    }
    const unsigned width = in_.read(3);
    std::uint8_t lengths[31] = {};
    for (unsigned s = 0; s < count; ++s) {
      const unsigned entry = in_.read(width);
      if (entry > 0) lengths[s] = static_cast<std::uint8_t>(shortest + entry - 1);
    }
    return main_.build(lengths, count);
  }

  bool readOffsets(unsigned entries) {
    if (!offsetsNeeded_) return true;
    std::uint8_t lengths[8] = {};
    unsigned used = 0, last = 0;
    for (unsigned s = 0; s < entries; ++s) {
      lengths[s] = static_cast<std::uint8_t>(in_.read(3));
      if (lengths[s]) ++used, last = s;
    }
    if (used != 1) return offsets_.build(lengths, entries);
    offsets_.setSingle(last);
    return true;
  }

  // The tables due when the output reaches written bytes.
  bool readDue(std::uint64_t written) {
    if (written == 1024) return readOffsets(6);
    if (written == 2048) return readOffsets(7);
    if (written % 4096 != 0) return true;
    const bool newMain = in_.read(1);
    if (newMain && !readMain()) return false;
    return (written > 4096 && !newMain) || readOffsets(8);
  }

  int mainSymbol() { return main_.decode(in_); }
  // The distance back of a copy using the offset code; 0 when the code fails.
  unsigned offsetDistance() {
    const int symbol = offsets_.decode(in_);
    if (symbol < 0) return 0;
    if (symbol == 0) return in_.read(6) + 1;
    const unsigned bits = static_cast<unsigned>(symbol) + 5;
    return (1u << bits) + in_.read(bits) + 1;
  }

 private:
  BitReader& in_;
  PrefixCode main_, offsets_;
  bool offsetsNeeded_ = false;
};

// One command; false: the member ends here or the data is corrupt (corrupt says so).
bool pm2Command(BitReader& in, Pm2Codes& codes, RecencyOutput& out, DecodeResult& corrupt) {
  const int symbol = codes.mainSymbol();
  if (symbol >= 0 && symbol < 8) {
    const LiteralClass& c = kPm2Classes[static_cast<std::size_t>(symbol)];
    return out.literal(c.base + in.read(c.bits));
  }
  if (symbol == kPm2ShortCopy) return out.copy(in.read(6) + 1, 2);
  if (symbol == kPm2Repeat) return out.copy(1, 256);
  if (symbol >= static_cast<int>(kPm2FirstCopy) && symbol < static_cast<int>(kPm2Repeat)) {
    unsigned length = static_cast<unsigned>(symbol) - 6;
    if (symbol >= static_cast<int>(kPm2FirstLongCopy)) {
      const LiteralClass& c = kPm2LongCopies[static_cast<std::size_t>(symbol) - kPm2FirstLongCopy];
      length = c.base + in.read(c.bits);
    }
    if (const unsigned distance = codes.offsetDistance()) return out.copy(distance, length);
  }
  corrupt = DecodeResult::Corrupt;  // an unused code word, or symbols 29 and 30
  return false;
}

}  // namespace

DecodeResult decodePm1(BitReader& in, OutputWindow& window) {
  RecencyOutput out(window);
  if (out.bytes().done()) return DecodeResult::Ok;
  const unsigned selector = in.read(5);
  DecodeResult corrupt = DecodeResult::Ok;
  // Data that runs out reads as zero bits: the CRC judges what comes of it.
  for (;;) {
    bool going = true;
    if (in.read(1)) {
      const unsigned run = pm1RunLength(in);
      for (unsigned i = 0; i < run && going; ++i) {
        const LiteralClass& c = kPm1Classes[pm1Class(in, selector)];
        going = out.literal(c.base + in.read(c.bits));
      }
      // A full-length run is not followed by a copy.
      if (going && run < 216) going = pm1Copy(in, out, corrupt);
    } else {
      going = pm1Copy(in, out, corrupt);
    }
    if (!going) return corrupt != DecodeResult::Ok ? corrupt : out.bytes().result();
  }
}

DecodeResult decodePm2(BitReader& in, OutputWindow& window) {
  RecencyOutput out(window);
  if (out.bytes().done()) return DecodeResult::Ok;
  Pm2Codes codes(in);
  in.read(1);  // of unknown meaning
  if (!codes.readMain() || !codes.readOffsets(5)) return DecodeResult::Corrupt;
  DecodeResult corrupt = DecodeResult::Ok;
  for (;;) {
    if (in.overrun()) return DecodeResult::Truncated;
    const std::uint64_t before = out.bytes().count();
    if (!pm2Command(in, codes, out, corrupt)) return corrupt != DecodeResult::Ok ? corrupt : out.bytes().result();
    // A command writes at most 256 bytes, so it passes at most one table point.
    const std::uint64_t after = out.bytes().count();
    const std::uint64_t point = after - after % 1024;
    if (point > before && !codes.readDue(point)) return DecodeResult::Corrupt;
  }
}

}  // namespace lzh

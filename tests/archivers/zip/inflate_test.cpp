// The raw inflater against zlib's deflate, against a reference expansion of
// hand-made token streams (the only source of Deflate64), and on damaged streams.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "bit_writer.h"
#include "zip/inflate.h"

namespace {

using zip::StreamStatus;
using zip_testing::BitWriter;
using Stream = std::vector<std::uint8_t>;

enum class Method { Deflate, Deflate64 };

struct Inflated {
  StreamStatus status;
  std::string output;
  std::size_t consumed;
};

zip::StreamResult inflateWith(Method method, zip::ChunkReader& input, const zip::BlockSink& sink) {
  return method == Method::Deflate ? zip::inflateDeflate(input, sink) : zip::inflateDeflate64(input, sink);
}

Inflated inflate(const Stream& stream, Method method, std::size_t chunk = zip::ChunkReader::kChunk) {
  Inflated result{};
  const auto sink = [&result](zip::Bytes block) {
    result.output.append(reinterpret_cast<const char*>(block.data()), block.size());
    return true;
  };
  zip::MemorySource source(stream);
  zip::ChunkReader input(source, 0, stream.size(), chunk);
  const zip::StreamResult r = inflateWith(method, input, sink);
  result.status = r.status;
  result.consumed = r.consumed;
  return result;
}

// zlib's own reading of a raw stream, to check the streams the tests write by hand.
std::string zlibInflate(const Stream& stream) {
  z_stream z{};
  inflateInit2(&z, -15);
  std::string out;
  std::vector<std::uint8_t> buffer(1 << 16);
  z.next_in = const_cast<Bytef*>(stream.data());
  z.avail_in = static_cast<uInt>(stream.size());
  int rc = Z_OK;
  while (rc == Z_OK) {
    z.next_out = buffer.data();
    z.avail_out = static_cast<uInt>(buffer.size());
    rc = inflate(&z, Z_NO_FLUSH);
    out.append(reinterpret_cast<const char*>(buffer.data()), buffer.size() - z.avail_out);
  }
  inflateEnd(&z);
  EXPECT_EQ(rc, Z_STREAM_END);
  return out;
}

struct Compression {
  const char* name;
  int level;
  int strategy;
  std::size_t flushEvery;  // 0: one call; otherwise sync flushes, which add empty stored blocks
};

Stream zlibDeflate(const std::string& data, const Compression& c) {
  z_stream z{};
  deflateInit2(&z, c.level, Z_DEFLATED, -15, 8, c.strategy);
  Stream out(deflateBound(&z, data.size()) + 64 + (c.flushEvery ? (data.size() / c.flushEvery + 1) * 16 : 0));
  z.next_out = out.data();
  z.avail_out = static_cast<uInt>(out.size());
  std::size_t at = 0;
  int rc = Z_OK;
  do {
    const std::size_t n = c.flushEvery ? std::min(c.flushEvery, data.size() - at) : data.size() - at;
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + at));
    z.avail_in = static_cast<uInt>(n);
    at += n;
    rc = deflate(&z, at == data.size() ? Z_FINISH : Z_SYNC_FLUSH);
  } while (at < data.size());
  EXPECT_EQ(rc, Z_STREAM_END) << c.name;
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

// --- Generated inputs ---

std::string textLike(std::size_t size, unsigned seed) {
  static const char* const words[] = {"the",  "archive", "member", "window", "of",      "and",    "deflate",
                                      "a",    "block",   "table",  "code",   "length",  "to",     "in",
                                      "zip",  "Huffman", "stream", "is",     "output",  "bits",   "extract"};
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) {
    out += words[random() % std::size(words)];
    const unsigned r = random() % 16;
    out += r == 0 ? ".\n" : r == 1 ? ", " : " ";
  }
  out.resize(size);
  return out;
}

std::string randomBytes(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(random());
  return out;
}

// Byte frequencies falling off steeply, so that codes grow to 15 bits.
std::string skewed(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::geometric_distribution<int> geometric(0.35);
  std::string out(size, '\0');
  for (char& c : out) c = static_cast<char>(std::min(geometric(random), 255) * 37);
  return out;
}

// Long runs and short repeating patterns: matches at distances 1 to 7 and of the longest length.
std::string runs(std::size_t size, unsigned seed) {
  std::mt19937 random(seed);
  std::string out;
  while (out.size() < size) {
    const std::size_t period = 1 + random() % 9;
    const std::size_t length = 1 + random() % 3000;
    std::string pattern;
    for (std::size_t i = 0; i < period; ++i) pattern.push_back(static_cast<char>('a' + random() % 26));
    for (std::size_t i = 0; i < length; ++i) out.push_back(pattern[i % period]);
  }
  out.resize(size);
  return out;
}

struct Input {
  std::string name;
  std::string data;
};

std::vector<Input> inputs() {
  const std::size_t window = 32 * 1024;
  const std::size_t buffer = 256 * 1024 + 64 * 1024;  // about what the inflater hands on at once
  return {
      {"empty", ""},
      {"one byte", "x"},
      {"text", textLike(200000, 1)},
      {"text around the window", textLike(window + 1, 2)},
      {"text just below the window", textLike(window - 1, 3)},
      {"random", randomBytes(100000, 4)},
      {"skewed", skewed(150000, 5)},
      {"runs", runs(300000, 6)},
      {"one long run", std::string(700000, 'z')},
      {"text across buffers", textLike(buffer * 2 + 12345, 7)},
      {"runs across a buffer", runs(buffer + 1, 8)},
      {"random across a buffer", randomBytes(buffer - 1, 9)},
      {"mixed", textLike(50000, 10) + randomBytes(40000, 11) + runs(60000, 12) + skewed(50000, 13)},
  };
}

const Compression kCompressions[] = {
    {"stored", 0, Z_DEFAULT_STRATEGY, 0},       {"fastest", 1, Z_DEFAULT_STRATEGY, 0},
    {"default", 6, Z_DEFAULT_STRATEGY, 0},      {"best", 9, Z_DEFAULT_STRATEGY, 0},
    {"filtered", 6, Z_FILTERED, 0},             {"huffman only", 6, Z_HUFFMAN_ONLY, 0},
    {"rle", 6, Z_RLE, 0},                       {"fixed", 6, Z_FIXED, 0},
    {"sync flushes", 6, Z_DEFAULT_STRATEGY, 5000},
};

TEST(Inflate, ReadsWhatZlibWritesWithEveryStrategy) {
  const Stream junk = {0xA5, 0x5A, 0xFF, 0x00, 0x13};  // what follows a member's data
  for (const Input& input : inputs()) {
    for (const Compression& compression : kCompressions) {
      const Stream packed = zlibDeflate(input.data, compression);
      Stream followed = packed;
      followed.insert(followed.end(), junk.begin(), junk.end());
      // Odd block sizes split the bit buffer's refills anywhere; they are slow, so only on smaller inputs.
      std::vector<std::size_t> chunks = {zip::ChunkReader::kChunk, 65537};
      if (packed.size() < 64 * 1024) chunks.insert(chunks.end(), {1, 7, 4093});
      for (const std::size_t chunk : chunks) {
        const Inflated result = inflate(followed, Method::Deflate, chunk);
        const std::string context = input.name + ", " + compression.name + ", blocks of " + std::to_string(chunk);
        ASSERT_EQ(result.status, StreamStatus::Ended) << context;
        ASSERT_EQ(result.output.size(), input.data.size()) << context;
        ASSERT_TRUE(result.output == input.data) << context;
        ASSERT_EQ(result.consumed, packed.size()) << context;
      }
    }
  }
}

TEST(Inflate, EveryCutOfAStreamIsTruncated) {
  for (const Compression& compression : {kCompressions[0], kCompressions[2], kCompressions[7]}) {
    const Stream packed = zlibDeflate(textLike(3000, 14) + runs(2000, 15), compression);
    for (std::size_t cut = 0; cut < packed.size(); ++cut) {
      const Stream part(packed.begin(), packed.begin() + static_cast<std::ptrdiff_t>(cut));
      for (const Method method : {Method::Deflate, Method::Deflate64})
        ASSERT_EQ(inflate(part, method, 3).status, StreamStatus::Truncated) << compression.name << " cut at " << cut;
    }
  }
}

// --- Token streams: any length and distance the format allows, with a reference expansion ---

struct Code {
  unsigned symbol;
  unsigned extra;
  unsigned extraBits;
};

Code lengthCode(std::size_t length, Method method, bool preferWide) {
  static const unsigned base[] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                  31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227};
  static const unsigned bits[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5};
  if (method == Method::Deflate64 && (length > 258 || preferWide))
    return {285, static_cast<unsigned>(length - 3), 16};
  if (method == Method::Deflate && length == 258) return {285, 0, 0};
  unsigned i = 27;
  while (base[i] > length) --i;
  if (method == Method::Deflate64 && length == 258) i = 27;  // 258 has no code of its own there
  return {257 + i, static_cast<unsigned>(length - base[i]), bits[i]};
}

Code distanceCode(std::size_t distance) {
  unsigned symbol = 0;
  unsigned base = 1;
  for (unsigned s = 0; s < 32; ++s) {
    const unsigned b = s < 4 ? s + 1 : ((2u + (s & 1)) << ((s - 2) / 2)) + 1;
    if (b > distance) break;
    symbol = s;
    base = b;
  }
  return {symbol, static_cast<unsigned>(distance - base), symbol < 4 ? 0 : (symbol - 2) / 2};
}

// A stream of fixed-code blocks with stored blocks between them, and its expansion.
struct TokenStream {
  Stream stream;
  std::string expected;
};

TokenStream tokens(Method method, std::size_t size, unsigned seed) {
  const std::size_t longest = method == Method::Deflate64 ? 65538 : 258;
  const std::size_t farthest = method == Method::Deflate64 ? 65536 : 32768;
  std::mt19937 random(seed);
  BitWriter w;
  std::string out;
  bool inBlock = false;
  while (out.size() < size) {
    const unsigned pick = random() % 1000;
    if (pick == 0) {  // a stored block
      if (inBlock) w.fixedSymbol(256);
      inBlock = false;
      w.bits(0, 1);
      w.bits(0, 2);
      w.alignToByte();
      const unsigned n = random() % 5000;
      w.bits(n, 16);
      w.bits(n ^ 0xFFFF, 16);
      for (unsigned i = 0; i < n; ++i) {
        const auto byte = static_cast<std::uint8_t>(random());
        w.bits(byte, 8);
        out.push_back(static_cast<char>(byte));
      }
      continue;
    }
    if (!inBlock) {
      w.bits(0, 1);
      w.bits(1, 2);
      inBlock = true;
    }
    if (out.empty() || pick < 400) {
      const auto byte = static_cast<std::uint8_t>('a' + random() % 20);
      w.fixedSymbol(byte);
      out.push_back(static_cast<char>(byte));
      continue;
    }
    const unsigned shape = random() % 10;
    std::size_t length = shape < 6 ? 3 + random() % 30 : shape < 9 ? 3 + random() % 256 : 3 + random() % longest;
    length = std::min(length, longest);
    const std::size_t reach = std::min(out.size(), farthest);
    const std::size_t distance = random() % 3 == 0 ? 1 + random() % std::min<std::size_t>(reach, 20) : 1 + random() % reach;
    const Code l = lengthCode(length, method, random() % 50 == 0);
    w.fixedSymbol(l.symbol);
    w.bits(l.extra, l.extraBits);
    const Code d = distanceCode(distance);
    w.code(d.symbol, 5);
    w.bits(d.extra, d.extraBits);
    for (std::size_t i = 0; i < length; ++i) out.push_back(out[out.size() - distance]);
  }
  if (!inBlock) {
    w.bits(0, 1);
    w.bits(1, 2);
  }
  w.fixedSymbol(256);
  w.bits(1, 1);  // an empty final stored block
  w.bits(0, 2);
  w.alignToByte();
  w.bits(0, 16);
  w.bits(0xFFFF, 16);
  return {w.bytes(), out};
}

TEST(Inflate, ExpandsEveryLengthAndDistanceOfBothVariants) {
  for (const Method method : {Method::Deflate, Method::Deflate64}) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
      const TokenStream t = tokens(method, 2'500'000, seed);
      if (method == Method::Deflate) {
        ASSERT_TRUE(zlibInflate(t.stream) == t.expected) << "the test's own encoder";
      }
      for (const std::size_t chunk : {zip::ChunkReader::kChunk, std::size_t{4093}}) {
        const Inflated result = inflate(t.stream, method, chunk);
        ASSERT_EQ(result.status, StreamStatus::Ended) << seed;
        ASSERT_EQ(result.output.size(), t.expected.size()) << seed;
        ASSERT_TRUE(result.output == t.expected) << seed;
        ASSERT_EQ(result.consumed, t.stream.size()) << seed;
      }
    }
  }
}

TEST(Inflate, OutputBlocksStayIntactUntilTheNextCallReturns) {
  for (const Method method : {Method::Deflate, Method::Deflate64}) {
    const TokenStream t = tokens(method, 5'000'000, 21);
    std::string output;
    zip::Bytes previous;
    std::string previousCopy;
    const auto sink = [&](zip::Bytes block) {
      if (!previous.empty() && std::string(previous.begin(), previous.end()) != previousCopy) return false;
      output.append(block.begin(), block.end());
      previous = block;
      previousCopy.assign(block.begin(), block.end());
      return true;
    };
    zip::MemorySource source(t.stream);
    zip::ChunkReader input(source, 0, t.stream.size());
    const auto result = inflateWith(method, input, sink);
    EXPECT_EQ(result.status, StreamStatus::Ended);
    EXPECT_TRUE(output == t.expected);
  }
}

// --- Damaged streams ---

std::vector<std::uint32_t> canonicalCodes(const std::vector<std::uint8_t>& lengths) {
  std::vector<std::uint32_t> codes(lengths.size());
  std::uint32_t code = 0;
  for (unsigned len = 1; len <= 15; ++len) {
    for (std::size_t s = 0; s < lengths.size(); ++s)
      if (lengths[s] == len) codes[s] = code++;
    code <<= 1;
  }
  return codes;
}

// A code-length item: a code-length symbol and its repeat bits.
struct Item {
  unsigned symbol;
  unsigned extra = 0;
};

// A dynamic block header from the code lengths of the code-length code and the items that follow.
void dynamicHeader(BitWriter& w, bool last, unsigned literals, unsigned distances,
                   const std::vector<std::uint8_t>& codeLengthLengths, const std::vector<Item>& items) {
  static const unsigned order[] = {16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15};
  w.bits(last ? 1 : 0, 1);
  w.bits(2, 2);
  w.bits(literals - 257, 5);
  w.bits(distances - 1, 5);
  w.bits(19 - 4, 4);
  for (const unsigned s : order) w.bits(codeLengthLengths[s], 3);
  const auto codes = canonicalCodes(codeLengthLengths);
  for (const Item& item : items) {
    w.code(codes[item.symbol], codeLengthLengths[item.symbol]);
    if (item.symbol == 16) w.bits(item.extra, 2);
    if (item.symbol == 17) w.bits(item.extra, 3);
    if (item.symbol == 18) w.bits(item.extra, 7);
  }
}

// Code lengths 0-15 get four-bit codes; 16, 17 and 18 take the place of 14 and 15.
const std::vector<std::uint8_t> kPlainLengths = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 0};
const std::vector<std::uint8_t> kRepeatingLengths = {4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 0, 0, 5, 5, 4};

// Literal/length and distance lengths written one item each.
std::vector<Item> plainItems(const std::vector<std::uint8_t>& lengths) {
  std::vector<Item> items;
  for (const std::uint8_t len : lengths) items.push_back({len});
  return items;
}

// 'a' (1 bit), 'b' (2 bits), end of block and length 3 (3 bits each): a complete code.
std::vector<std::uint8_t> smallLiteralLengths() {
  std::vector<std::uint8_t> lengths(258, 0);
  lengths['a'] = 1;
  lengths['b'] = 2;
  lengths[256] = 3;
  lengths[257] = 3;
  return lengths;
}

// A dynamic block with the small literal code, the given distance lengths and symbols;
// each match takes the next of the distance codes, written as they are given.
Stream dynamicStream(const std::vector<std::uint8_t>& distanceLengths, const std::vector<unsigned>& symbols,
                     const std::vector<std::pair<unsigned, unsigned>>& distanceCodes = {}) {
  BitWriter w;
  std::vector<std::uint8_t> all = smallLiteralLengths();
  all.insert(all.end(), distanceLengths.begin(), distanceLengths.end());
  dynamicHeader(w, true, 258, static_cast<unsigned>(distanceLengths.size()), kPlainLengths, plainItems(all));
  const auto literalCodes = canonicalCodes(smallLiteralLengths());
  std::size_t d = 0;
  for (const unsigned s : symbols) {
    w.code(literalCodes[s], smallLiteralLengths()[s]);
    if (s == 257) {
      w.code(distanceCodes[d].first, distanceCodes[d].second);
      ++d;
    }
  }
  return w.bytes();
}

struct Damaged {
  const char* name;
  Stream stream;
  StreamStatus deflate;
  StreamStatus deflate64;
  std::string output = {};  // what an Ended stream gives
};

std::vector<Damaged> damagedStreams() {
  std::vector<Damaged> cases;
  const auto fixed = [](const std::vector<unsigned>& symbols) {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    for (const unsigned s : symbols) w.fixedSymbol(s);
    return w.bytes();
  };
  {
    BitWriter w;
    w.bits(1, 1);
    w.bits(3, 2);
    cases.push_back({"reserved block type", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    BitWriter w;
    w.bits(1, 1);
    w.bits(0, 2);
    w.alignToByte();
    w.bits(4, 16);
    w.bits(4, 16);
    cases.push_back({"stored length and complement disagree", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    BitWriter w;
    w.bits(1, 1);
    w.bits(0, 2);
    w.alignToByte();
    w.bits(10, 16);
    w.bits(10 ^ 0xFFFF, 16);
    w.bits('q', 8);
    cases.push_back({"stored block cut short", w.bytes(), StreamStatus::Truncated, StreamStatus::Truncated});
  }
  {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedSymbol('x');
    w.fixedSymbol(257);
    w.code(1, 5);  // distance 2
    w.fixedSymbol(256);
    cases.push_back({"distance before the first byte", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  cases.push_back({"literal/length symbol 286", fixed({'a', 286, 256}), StreamStatus::Corrupt, StreamStatus::Corrupt});
  cases.push_back({"literal/length symbol 287", fixed({'a', 287, 256}), StreamStatus::Corrupt, StreamStatus::Corrupt});
  {
    // 40000 stored bytes, then a match at distance code 30, which only Deflate64 has.
    BitWriter w;
    w.bits(0, 1);
    w.bits(0, 2);
    w.alignToByte();
    w.bits(40000, 16);
    w.bits(40000 ^ 0xFFFF, 16);
    std::string expected;
    for (int i = 0; i < 40000; ++i) {
      const auto byte = static_cast<std::uint8_t>(i * 13 + i / 256);
      w.bits(byte, 8);
      expected.push_back(static_cast<char>(byte));
    }
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedSymbol(257);
    w.code(30, 5);
    w.bits(7, 14);  // distance 32776
    for (int i = 0; i < 3; ++i) expected.push_back(expected[expected.size() - 32776]);
    w.fixedSymbol(256);
    cases.push_back({"distance code 30", w.bytes(), StreamStatus::Corrupt, StreamStatus::Ended, expected});
  }
  {
    BitWriter w;
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedSymbol('a');
    w.fixedSymbol(257);
    w.code(31, 5);
    w.bits(0, 14);
    w.fixedSymbol(256);
    cases.push_back({"distance code 31", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    BitWriter w;  // all nineteen code-length codes one bit long
    dynamicHeader(w, true, 257, 1, std::vector<std::uint8_t>(19, 1), {});
    cases.push_back({"over-subscribed code-length code", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    std::vector<std::uint8_t> lengths(19, 0);
    lengths[1] = 2;
    lengths[2] = 2;
    lengths[0] = 2;
    BitWriter w;
    dynamicHeader(w, true, 257, 1, lengths, {});
    cases.push_back({"incomplete code-length code", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    std::vector<std::uint8_t> lengths(19, 0);
    lengths[0] = 1;
    BitWriter w;
    dynamicHeader(w, true, 257, 1, lengths, {});
    cases.push_back({"code-length code of one code", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    BitWriter w;
    dynamicHeader(w, true, 257, 1, kRepeatingLengths, {{16, 0}});
    cases.push_back({"repeat with nothing before it", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    BitWriter w;  // 257 + 1 lengths, but eleven zeros follow the 257th
    std::vector<Item> items = {{18, 127}, {18, 106}, {1}, {1}, {18, 0}};
    dynamicHeader(w, true, 257, 1, kRepeatingLengths, items);
    cases.push_back({"zeros repeated past the last length", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    BitWriter w;  // the previous length repeated three times where two are left
    std::vector<Item> items = {{18, 127}, {18, 106}, {1}, {16, 0}};
    dynamicHeader(w, true, 257, 1, kRepeatingLengths, items);
    cases.push_back({"lengths repeated past the last one", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    std::vector<std::uint8_t> all = smallLiteralLengths();
    all['c'] = 1;  // a third one-bit-or-shorter share: over-subscribed
    all.push_back(1);
    BitWriter w;
    dynamicHeader(w, true, 258, 1, kPlainLengths, plainItems(all));
    cases.push_back({"over-subscribed literal code", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    std::vector<std::uint8_t> all = smallLiteralLengths();
    all[257] = 0;  // leaves one three-bit code unused
    all.push_back(1);
    BitWriter w;
    dynamicHeader(w, true, 258, 1, kPlainLengths, plainItems(all));
    cases.push_back({"incomplete literal code", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  {
    std::vector<std::uint8_t> all(258, 0);
    all['a'] = 1;
    all['b'] = 1;
    all.push_back(1);
    BitWriter w;
    dynamicHeader(w, true, 258, 1, kPlainLengths, plainItems(all));
    cases.push_back({"no end-of-block code", w.bytes(), StreamStatus::Corrupt, StreamStatus::Corrupt});
  }
  cases.push_back({"incomplete distance code", dynamicStream({2, 2, 2}, {'a', 256}), StreamStatus::Corrupt,
                   StreamStatus::Corrupt});
  cases.push_back({"over-subscribed distance code", dynamicStream({1, 1, 1}, {'a', 256}), StreamStatus::Corrupt,
                   StreamStatus::Corrupt});
  // A single distance code of one bit is allowed, and so are none at all while no match needs one.
  cases.push_back({"one distance code", dynamicStream({0, 1}, {'a', 'b', 'a', 257, 256}, {{0, 1}}), StreamStatus::Ended,
                   StreamStatus::Ended, "ababab"});
  cases.push_back({"the unused half of a lone distance code", dynamicStream({0, 1}, {'a', 'b', 257, 256}, {{1, 1}}),
                   StreamStatus::Corrupt, StreamStatus::Corrupt});
  cases.push_back({"no distance codes and no matches", dynamicStream({0}, {'b', 'a', 256}), StreamStatus::Ended,
                   StreamStatus::Ended, "ba"});
  cases.push_back({"a match without distance codes", dynamicStream({0}, {'a', 257, 256}, {{0, 1}}), StreamStatus::Corrupt,
                   StreamStatus::Corrupt});
  {
    BitWriter w;
    w.bits(0, 1);
    w.bits(1, 2);
    for (const unsigned symbol : {unsigned{'a'}, unsigned{'b'}, 256u}) w.fixedSymbol(symbol);
    cases.push_back({"no final block", w.bytes(), StreamStatus::Truncated, StreamStatus::Truncated});
  }
  {
    BitWriter w;
    w.bits(0, 1);
    w.bits(0, 2);
    w.alignToByte();
    w.bits(3, 16);
    w.bits(0xFFFC, 16);
    for (const char c : std::string("abc")) w.bits(static_cast<unsigned char>(c), 8);
    w.bits(1, 1);
    w.bits(1, 2);
    w.fixedSymbol(258);  // length 4
    w.code(2, 5);        // distance 3
    w.fixedSymbol(256);
    cases.push_back({"a fixed block matching into the stored block before it", w.bytes(), StreamStatus::Ended,
                     StreamStatus::Ended, "abcabca"});
  }
  cases.push_back({"empty", {}, StreamStatus::Truncated, StreamStatus::Truncated});
  return cases;
}

TEST(Inflate, DamagedStreamsFailAsExpected) {
  for (const Damaged& d : damagedStreams()) {
    for (const std::size_t chunk : {zip::ChunkReader::kChunk, std::size_t{1}}) {
      const Inflated deflate = inflate(d.stream, Method::Deflate, chunk);
      EXPECT_EQ(deflate.status, d.deflate) << d.name;
      if (d.deflate == StreamStatus::Ended) {
        EXPECT_EQ(deflate.output, d.output) << d.name;
      }
      const Inflated deflate64 = inflate(d.stream, Method::Deflate64, chunk);
      EXPECT_EQ(deflate64.status, d.deflate64) << d.name;
      if (d.deflate64 == StreamStatus::Ended) {
        EXPECT_EQ(deflate64.output, d.output) << d.name;
      }
    }
  }
}

TEST(Inflate, ASinkThatRefusesStopsTheStream) {
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol('a');
  w.fixedSymbol(256);
  const Stream stream = w.bytes();
  const auto refuse = [](zip::Bytes) { return false; };
  for (const Method method : {Method::Deflate, Method::Deflate64}) {
    zip::MemorySource source(stream);
    zip::ChunkReader input(source, 0, stream.size());
    EXPECT_EQ(inflateWith(method, input, refuse).status, StreamStatus::Stopped) << static_cast<int>(method);
  }
}

// Fixed blocks around a dynamic one, in one stream and in streams one after
// another: the fixed codes come back after the dynamic block's took their place.
TEST(Inflate, FixedCodesReturnAfterADynamicBlock) {
  BitWriter w;
  w.bits(0, 1);
  w.bits(1, 2);
  w.fixedSymbol('x');
  w.fixedSymbol(256);
  std::vector<std::uint8_t> lengths = smallLiteralLengths();
  lengths.push_back(1);  // a lone distance code
  dynamicHeader(w, false, 258, 1, kPlainLengths, plainItems(lengths));
  const auto codes = canonicalCodes(smallLiteralLengths());
  for (const unsigned s : {unsigned{'a'}, unsigned{'b'}, 256u}) w.code(codes[s], smallLiteralLengths()[s]);
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol('y');
  w.fixedSymbol(257);  // length 3
  w.code(3, 5);        // distance 4
  w.fixedSymbol(256);
  const Stream stream = w.bytes();
  ASSERT_EQ(zlibInflate(stream), "xabyxab") << "the test's own encoder";
  for (int round = 0; round < 2; ++round) {
    for (const Method method : {Method::Deflate, Method::Deflate64}) {
      const Inflated result = inflate(stream, method);
      EXPECT_EQ(result.status, StreamStatus::Ended);
      EXPECT_EQ(result.output, "xabyxab");
    }
  }
}

// Every byte of a valid stream flipped in turn: whatever comes out, the inflater ends.
TEST(Inflate, FlippedBytesNeverCrash) {
  const Stream packed = zlibDeflate(textLike(20000, 16) + skewed(5000, 17), kCompressions[2]);
  for (std::size_t at = 0; at < packed.size(); at += 3) {
    Stream damaged = packed;
    damaged[at] ^= static_cast<std::uint8_t>(1u << (at % 8));
    for (const Method method : {Method::Deflate, Method::Deflate64}) {
      const Inflated result = inflate(damaged, method, 7);
      EXPECT_LE(result.consumed, damaged.size());
      if (result.status == StreamStatus::Ended) {
        EXPECT_LE(result.output.size(), 25000u * 2 + 65538);
      }
    }
  }
}

}  // namespace

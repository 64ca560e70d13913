#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "bit_writer.h"
#include "zip/inflate.h"

namespace {

using zip_testing::BitWriter;

struct Inflated {
  zip::StreamStatus status;
  std::string output;
};

Inflated inflate64(const std::vector<std::uint8_t>& stream) {
  Inflated result{};
  const auto sink = [&result](zip::Bytes block) {
    result.output.append(reinterpret_cast<const char*>(block.data()), block.size());
    return true;
  };
  zip::MemorySource source(stream);
  zip::ChunkReader input(source, 0, stream.size());
  result.status = zip::inflateDeflate64(input, sink).status;
  return result;
}

// A fixed-code block of 40000 varied literals followed by one match that uses
// what only Deflate64 has: length code 285 with 16 extra bits and distance code 30.
TEST(Deflate64, LongMatchesReachBackBeyondThirtyTwoKilobytes) {
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  std::string expected;
  for (int i = 0; i < 40000; ++i) {
    const auto byte = static_cast<unsigned char>((i * 7 + i / 256) & 0xFF);
    w.fixedSymbol(byte);
    expected.push_back(static_cast<char>(byte));
  }
  w.fixedSymbol(285);
  w.bits(1000, 16);  // length 3 + 1000
  w.code(30, 5);
  w.bits(5, 14);  // distance 32769 + 5
  for (std::size_t i = 0; i < 1003; ++i) expected.push_back(expected[expected.size() - 32774]);
  w.fixedSymbol(256);

  const Inflated result = inflate64(w.bytes());
  EXPECT_EQ(result.status, zip::StreamStatus::Ended);
  EXPECT_EQ(result.output, expected);
}

TEST(Deflate64, BadStreamsFailWithoutOutputBeyondTheInput) {
  BitWriter storedLengthMismatch;  // stored block whose length and its complement disagree
  storedLengthMismatch.bits(1, 1);
  storedLengthMismatch.bits(0, 2);
  storedLengthMismatch.bits(0, 5);
  storedLengthMismatch.bits(4, 16);
  storedLengthMismatch.bits(4, 16);

  BitWriter reservedType;
  reservedType.bits(1, 1);
  reservedType.bits(3, 2);

  BitWriter distanceBeforeStart;  // a match reaching before the first byte
  distanceBeforeStart.bits(1, 1);
  distanceBeforeStart.bits(1, 2);
  distanceBeforeStart.fixedSymbol('x');
  distanceBeforeStart.fixedSymbol(257);
  distanceBeforeStart.code(1, 5);

  BitWriter noEnd;  // literals, then the input runs out
  noEnd.bits(1, 1);
  noEnd.bits(1, 2);
  for (int i = 0; i < 10; ++i) noEnd.fixedSymbol('a');

  const std::pair<std::vector<std::uint8_t>, zip::StreamStatus> cases[] = {
      {storedLengthMismatch.bytes(), zip::StreamStatus::Corrupt},
      {reservedType.bytes(), zip::StreamStatus::Corrupt},
      {distanceBeforeStart.bytes(), zip::StreamStatus::Corrupt},
      {noEnd.bytes(), zip::StreamStatus::Truncated},
      {{}, zip::StreamStatus::Truncated},
  };
  for (const auto& [stream, status] : cases) EXPECT_EQ(inflate64(stream).status, status) << stream.size();
}

TEST(Deflate64, StoredAndFixedBlocksFollowEachOther) {
  BitWriter w;
  w.bits(0, 1);
  w.bits(0, 2);
  w.bits(0, 5);  // to the byte boundary
  w.bits(3, 16);
  w.bits(0xFFFC, 16);
  for (char c : std::string("abc")) w.bits(static_cast<unsigned char>(c), 8);
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol(258);  // length 4
  w.code(2, 5);        // distance 3
  w.fixedSymbol(256);
  const Inflated result = inflate64(w.bytes());
  EXPECT_EQ(result.status, zip::StreamStatus::Ended);
  EXPECT_EQ(result.output, "abcabca");
}

TEST(Deflate64, AStoppingSinkStopsTheStream) {
  BitWriter w;
  w.bits(1, 1);
  w.bits(1, 2);
  w.fixedSymbol('a');
  w.fixedSymbol(256);
  const auto refuse = [](zip::Bytes) { return false; };
  const auto stream = w.bytes();
  zip::MemorySource source(stream);
  zip::ChunkReader input(source, 0, stream.size());
  EXPECT_EQ(zip::inflateDeflate64(input, refuse).status, zip::StreamStatus::Stopped);
}

}  // namespace

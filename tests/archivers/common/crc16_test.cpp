#include "common/crc16.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::uint16_t bitwiseCrc16(const std::vector<std::uint8_t>& data) {
  unsigned crc = 0;
  for (std::uint8_t byte : data) {
    crc ^= byte;
    for (int bit = 0; bit < 8; ++bit) crc = (crc & 1) ? (crc >> 1) ^ 0xA001u : crc >> 1;
  }
  return static_cast<std::uint16_t>(crc);
}

}  // namespace

TEST(Crc16, MatchesTheCheckValueAndABitwiseReferenceAtEveryLengthAndSplit) {
  const std::uint8_t check[] = {'1', '2', '3', '4', '5', '6', '7', '8', '9'};
  EXPECT_EQ(archiver::crc16Update(0, check, sizeof check), 0xBB3D);

  std::mt19937 random(5);
  std::vector<std::uint8_t> data(67);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  for (std::size_t length = 0; length <= data.size(); ++length) {
    const std::vector<std::uint8_t> part(data.begin(), data.begin() + static_cast<long>(length));
    const std::size_t split = length / 3;
    const auto first = archiver::crc16Update(0, part.data(), split);
    EXPECT_EQ(archiver::crc16Update(first, part.data() + split, length - split), bitwiseCrc16(part)) << length;
  }
}

TEST(Crc16, LongBlocksAgreeWithTheBitwiseReferenceWhateverTheirLengthAndStart) {
  std::mt19937 random(11);
  std::vector<std::uint8_t> data(70000);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  for (const std::size_t length : {64u, 65u, 79u, 127u, 128u, 191u, 255u, 256u, 257u, 1000u, 4099u, 69997u}) {
    for (const std::size_t start : {0u, 1u, 3u}) {
      const std::vector<std::uint8_t> part(data.begin() + static_cast<long>(start),
                                           data.begin() + static_cast<long>(start + length));
      EXPECT_EQ(archiver::crc16Update(0, part.data(), part.size()), bitwiseCrc16(part)) << length << " " << start;
      // A running CRC carried into a long block.
      const auto head = archiver::crc16Update(0, part.data(), 5);
      EXPECT_EQ(archiver::crc16Update(head, part.data() + 5, length - 5), bitwiseCrc16(part)) << length << " " << start;
    }
  }
}

class Crc16Kernel : public testing::TestWithParam<archiver::Crc16Kernel> {};

// Each kernel on its own, across the lengths where one hands over to the next
// (64 bytes for 128-bit folding, 256 for 512-bit) and with a CRC carried in.
TEST_P(Crc16Kernel, AgreesWithTheBitwiseReferenceAtEveryLengthAndStart) {
  if (!archiver::hasCrc16Kernel(GetParam())) GTEST_SKIP() << "this processor lacks the instructions: the kernel was not run";
  std::mt19937 random(13);
  std::vector<std::uint8_t> data(5000);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  for (std::size_t length = 0; length <= 600; length += length < 300 ? 1 : 37) {
    for (const std::size_t start : {0u, 1u, 7u}) {
      const std::vector<std::uint8_t> part(data.begin() + static_cast<long>(start),
                                           data.begin() + static_cast<long>(start + length));
      EXPECT_EQ(archiver::crc16With(GetParam(), 0, part.data(), part.size()), bitwiseCrc16(part)) << length << " " << start;
      const std::size_t head = std::min<std::size_t>(length, 3);
      const auto carried = archiver::crc16With(GetParam(), 0, part.data(), head);
      EXPECT_EQ(archiver::crc16With(GetParam(), carried, part.data() + head, length - head), bitwiseCrc16(part))
          << length << " " << start;
    }
  }
  EXPECT_EQ(archiver::crc16With(GetParam(), 0, data.data(), data.size()), bitwiseCrc16(data));
}

std::string kernelName(const testing::TestParamInfo<archiver::Crc16Kernel>& info) {
  static const char* const kNames[] = {"Table", "Carryless128", "Carryless512"};
  return kNames[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kernels, Crc16Kernel,
                         testing::Values(archiver::Crc16Kernel::Table, archiver::Crc16Kernel::Carryless128,
                                         archiver::Crc16Kernel::Carryless512),
                         kernelName);

#include "zip/checksum.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <random>
#include <string>
#include <vector>

namespace {

std::uint32_t reference(std::uint32_t crc, const std::uint8_t* data, std::size_t size) {
  return static_cast<std::uint32_t>(crc32(crc, data, static_cast<uInt>(size)));
}

class Crc32Kernel : public testing::TestWithParam<zip::CrcKernel> {};

// Every length around the folding steps (16, 64, 256), at every alignment, from two starting values.
TEST_P(Crc32Kernel, AgreesWithZlibAtEveryLengthAndAlignment) {
  if (!zip::hasCrcKernel(GetParam())) GTEST_SKIP() << "this processor lacks the instructions: the kernel was not run";
  std::mt19937 random(11);
  std::vector<std::uint8_t> data(70000);
  for (auto& byte : data) byte = static_cast<std::uint8_t>(random());
  std::vector<std::size_t> sizes;
  for (std::size_t size = 0; size <= 600; ++size) sizes.push_back(size);
  for (std::size_t size : {1023, 1024, 1025, 65535, 65536, 69000}) sizes.push_back(size);
  for (std::size_t size : sizes)
    for (std::size_t offset = 0; offset < 16; ++offset)
      for (std::uint32_t seed : {0u, 0xCBF43926u}) {
        if (offset + size > data.size()) continue;
        ASSERT_EQ(zip::crc32With(GetParam(), seed, zip::Bytes(data.data() + offset, size)),
                  reference(seed, data.data() + offset, size))
            << "size " << size << " offset " << offset << " seed " << seed;
      }
}

std::string kernelName(const testing::TestParamInfo<zip::CrcKernel>& info) {
  const char* const names[] = {"Table", "Carryless128", "Carryless512"};
  return names[static_cast<int>(info.param)];
}

INSTANTIATE_TEST_SUITE_P(Kernels, Crc32Kernel,
                         testing::Values(zip::CrcKernel::Table, zip::CrcKernel::Carryless128,
                                         zip::CrcKernel::Carryless512),
                         kernelName);

TEST(Crc32, BlocksChainIntoTheCrcOfTheWhole) {
  const std::string text(100000, 'a');
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.data());
  std::uint32_t crc = 0;
  for (std::size_t at = 0; at < text.size(); at += 777)
    crc = zip::crc32Of(crc, zip::Bytes(bytes + at, std::min<std::size_t>(777, text.size() - at)));
  EXPECT_EQ(crc, reference(0, bytes, text.size()));
  EXPECT_EQ(zip::crc32Of(0, zip::Bytes(reinterpret_cast<const std::uint8_t*>("123456789"), 9)), 0xCBF43926u);
}

}  // namespace

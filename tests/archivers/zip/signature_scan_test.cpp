#include "zip/signature_scan.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/noise.h"
#include "decode_support.h"
#include "zip_builder.h"

namespace {

using zip_testing::bytesOf;

std::vector<std::uint64_t> allCandidates(const std::string& data, bool sizedToo) {
  std::vector<std::uint64_t> found;
  for (auto pos = zip::nextDescriptorCandidate(bytesOf(data), 0, data.size(), sizedToo); pos;
       pos = zip::nextDescriptorCandidate(bytesOf(data), *pos + 1, data.size(), sizedToo))
    found.push_back(*pos);
  return found;
}

// Planted signatures and self-naming sizes at every offset of a 16-byte block,
// both ends of the data included, between bytes that hold neither.
TEST(SignatureScan, FindsEveryDescriptorCandidateAndNothingElse) {
  std::string data(300, 'x');
  const std::vector<std::uint64_t> withSignature = {0, 17, 33, 40, 288};
  const std::vector<std::uint64_t> sized = {3, 20, 47, 64, 95, 111, 126, 143, 200, 255, 265, 272};
  for (const std::uint64_t at : withSignature) data.replace(at, 4, "PK\x07\x08");
  for (const std::uint64_t at : sized) {
    std::string size;
    zip_testing::put32(size, static_cast<std::uint32_t>(at));
    data.replace(at + 4, 4, size);
  }
  EXPECT_EQ(allCandidates(data, false), withSignature);
  const std::vector<std::uint64_t> both = {0, 3, 17, 20, 33, 40, 47, 64, 95, 111, 126, 143, 200, 255, 265, 272, 288};
  EXPECT_EQ(allCandidates(data, true), both);
  // Too close to the end for a whole descriptor: not a candidate.
  EXPECT_EQ(allCandidates(data.substr(0, 291), false), (std::vector<std::uint64_t>{0, 17, 33, 40}));
}

// Where a 16 MiB boundary falls, the sizes' highest byte changes within a block;
// and a search that stops at `to` finds nothing beyond it.
TEST(SignatureScan, FindsSizesAcrossSixteenMegabyteBoundariesAndStopsWhereTold) {
  constexpr std::uint64_t kBoundary = std::uint64_t{1} << 24;
  std::string data(kBoundary + 64, 'x');
  const std::vector<std::uint64_t> sized = {kBoundary - 9, kBoundary - 1, kBoundary + 7, kBoundary + 30};
  for (const std::uint64_t at : sized) {
    std::string size;
    zip_testing::put32(size, static_cast<std::uint32_t>(at));
    data.replace(at + 4, 4, size);
  }
  EXPECT_EQ(allCandidates(data, true), sized);
  EXPECT_EQ(zip::nextDescriptorCandidate(bytesOf(data), kBoundary - 100, kBoundary - 9, true), std::nullopt);
  EXPECT_EQ(zip::nextDescriptorCandidate(bytesOf(data), kBoundary - 100, kBoundary - 8, true),
            std::optional<std::uint64_t>(kBoundary - 9));
}

// On noise, the fast search agrees with a plain look at every position.
TEST(SignatureScan, AgreesWithAPlainLookAtEveryPosition) {
  std::string data = testing_support::noise(1 << 20, 7);
  for (std::size_t at = 1000; at + 12 < data.size(); at += 77777) data.replace(at, 4, "PK\x07\x08");
  std::vector<std::uint64_t> expected;
  for (std::uint64_t pos = 0; pos + 12 <= data.size(); ++pos) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(data.data()) + pos;
    if (zip::le32(p) == 0x08074b50 || zip::le32(p + 4) == static_cast<std::uint32_t>(pos)) expected.push_back(pos);
  }
  EXPECT_EQ(allCandidates(data, true), expected);
}

TEST(SignatureScan, FindsASignatureBehindLookAlikes) {
  const std::string data = "PPK\x03PK\x01\x02" "PKPK\x03\x04tail";
  EXPECT_EQ(zip::findSignature(bytesOf(data), 0, 0x04034b50), std::optional<std::uint64_t>(10));
  EXPECT_EQ(zip::findSignature(bytesOf(data), 11, 0x04034b50), std::nullopt);
  EXPECT_EQ(zip::findSignature(bytesOf(data), 0, 0x02014b50), std::optional<std::uint64_t>(4));
  EXPECT_EQ(zip::findSignature(bytesOf(data.substr(0, 13)), 0, 0x04034b50), std::nullopt);
}

}  // namespace

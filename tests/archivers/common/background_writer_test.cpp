#include "common/background_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "common/crc16.h"

namespace {

std::uint32_t runningCrc16(std::uint32_t crc, std::span<const std::uint8_t> block) {
  return archiver::crc16Update(static_cast<std::uint16_t>(crc), block.data(), block.size());
}

// Keeps every byte and the thread that wrote each block; refuses the block numbered refuseAt.
class RecordingSink : public archiver::ByteSink {
 public:
  explicit RecordingSink(std::size_t refuseAt = SIZE_MAX) : refuseAt_(refuseAt) {}
  bool write(const std::uint8_t* data, std::size_t size) override {
    const std::lock_guard lock(mutex_);
    if (writers.size() == refuseAt_) return false;
    bytes.insert(bytes.end(), data, data + size);
    writers.push_back(std::this_thread::get_id());
    return true;
  }
  std::vector<std::uint8_t> bytes;
  std::vector<std::thread::id> writers;

 private:
  std::size_t refuseAt_;
  std::mutex mutex_;
};

std::vector<std::vector<std::uint8_t>> numberedBlocks(std::size_t count) {
  std::vector<std::vector<std::uint8_t>> blocks;
  for (std::size_t n = 0; n < count; ++n) {
    std::vector<std::uint8_t> block(1000 + 37 * n);
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = static_cast<std::uint8_t>(i * 7 + n * 13);
    blocks.push_back(std::move(block));
  }
  return blocks;
}

TEST(BackgroundWriter, WritesOnTheCallersThreadWhileNoCoreIsSpareAndKeepsTheOrderAndTheCrc) {
  // Busy for blocks 2 to 5, spare before and after: the writer must take up where the caller left off.
  std::size_t asked = 0;
  archiver::BackgroundWriter writer([&asked] {
    const std::size_t block = asked++;
    return block < 2 || block > 5;
  });
  const auto blocks = numberedBlocks(9);
  RecordingSink sink;
  writer.start(sink, runningCrc16);
  for (const auto& block : blocks) ASSERT_TRUE(writer.post(block));
  bool written = false;
  const std::uint32_t crc = writer.finish(written);

  std::vector<std::uint8_t> all;
  for (const auto& block : blocks) all.insert(all.end(), block.begin(), block.end());
  EXPECT_TRUE(written);
  EXPECT_EQ(sink.bytes, all);
  EXPECT_EQ(crc, archiver::crc16Update(0, all.data(), all.size()));
  ASSERT_EQ(sink.writers.size(), blocks.size());
  for (std::size_t n = 0; n < blocks.size(); ++n)
    EXPECT_EQ(sink.writers[n] == std::this_thread::get_id(), n >= 2 && n <= 5) << n;
}

TEST(BackgroundWriter, ABlockRefusedOnTheCallersThreadRefusesTheRest) {
  archiver::BackgroundWriter writer([] { return false; });
  const auto blocks = numberedBlocks(4);
  RecordingSink sink(1);
  writer.start(sink, runningCrc16);
  EXPECT_TRUE(writer.post(blocks[0]));
  EXPECT_FALSE(writer.post(blocks[1]));
  EXPECT_FALSE(writer.post(blocks[2]));
  bool written = true;
  writer.finish(written);
  EXPECT_FALSE(written);
  EXPECT_EQ(sink.writers.size(), 1u);

  // The next member starts clean.
  RecordingSink next;
  writer.start(next, runningCrc16);
  EXPECT_TRUE(writer.post(blocks[3]));
  EXPECT_EQ(writer.finish(written), archiver::crc16Update(0, blocks[3].data(), blocks[3].size()));
  EXPECT_TRUE(written);
}

}  // namespace

#include "common/block_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <thread>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TEST_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TEST_ASAN 1
#endif
#endif

namespace archiver {
namespace {

constexpr std::size_t kRegion = 2 * 1024 * 1024;

struct Taken {
  std::uint8_t* block;
  std::size_t size;
};

// Fills every block with its own byte, then checks that no block wrote into another.
void expectApart(const std::vector<Taken>& blocks) {
  for (std::size_t i = 0; i < blocks.size(); ++i) std::fill_n(blocks[i].block, blocks[i].size, static_cast<std::uint8_t>(i + 1));
  for (std::size_t i = 0; i < blocks.size(); ++i) {
    const std::uint8_t* begin = blocks[i].block;
    const std::uint8_t* end = begin + blocks[i].size;
    EXPECT_EQ(std::find_if(begin, end, [i](std::uint8_t b) { return b != i + 1; }), end) << "block " << i;
  }
}

void expectAligned(const std::vector<Taken>& blocks) {
  for (const Taken& taken : blocks) EXPECT_EQ(reinterpret_cast<std::uintptr_t>(taken.block) % 64, 0u);
}

TEST(BlockArena, HandsOutSeparateBlocksUntilFullThenReusesWhatComesBack) {
  BlockArena arena(kRegion);
  std::vector<Taken> blocks;
  // Odd sizes as the decoders ask for them, until the region is full.
  for (const std::size_t size : {std::size_t{397 * 1024 + 3}, std::size_t{262144}, std::size_t{1}, std::size_t{397 * 1024 + 3},
                                 std::size_t{262144}, std::size_t{100000}}) {
    std::uint8_t* block = arena.take(size);
    ASSERT_NE(block, nullptr) << size;
    blocks.push_back({block, size});
  }
  expectApart(blocks);
  expectAligned(blocks);
  EXPECT_EQ(arena.take(kRegion / 2), nullptr);  // no gap that large is left
  // A block given back leaves a gap that the next request of its size fills, between its neighbours.
  ASSERT_TRUE(arena.give(blocks[1].block));
  std::uint8_t* again = arena.take(blocks[1].size);
  EXPECT_EQ(again, blocks[1].block);
  expectApart(blocks);
  for (const Taken& taken : blocks) EXPECT_TRUE(arena.give(taken.block));
  EXPECT_NE(arena.take(kRegion - 64), nullptr);  // all of it free again
}

TEST(BlockArena, RefusesBlocksItDidNotHandOut) {
  BlockArena arena(kRegion);
  std::vector<std::uint8_t> elsewhere(16);
  EXPECT_FALSE(arena.give(elsewhere.data()));
}

TEST(BlockArena, ThreadsTakingAndGivingNeverShareABlock) {
  BlockArena arena(kRegion);
  std::vector<std::thread> threads;
  std::vector<int> clashes(4, 0);
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&arena, &clashes, t] {
      const auto mark = static_cast<std::uint8_t>(t + 1);
      for (int round = 0; round < 300; ++round) {
        const std::size_t size = 1000 + static_cast<std::size_t>(round % 7) * 9000;
        std::uint8_t* block = arena.take(size);
        if (!block) continue;  // full for now: the others hold it
        std::fill_n(block, size, mark);
        std::this_thread::yield();
        if (std::any_of(block, block + size, [mark](std::uint8_t b) { return b != mark; })) ++clashes[t];
        arena.give(block);
      }
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(clashes, std::vector<int>(4, 0));
}

TEST(BlockMemory, BlocksFromTheHeapAndFromTheSharedRegionHoldTheirBytesAndGoBack) {
  std::vector<Block> blocks;
  blocks.push_back(allocateBlock(300000));  // may come before large pages were asked for
  preferLargePages();
  for (int i = 0; i < 12; ++i) blocks.push_back(allocateBlock(300000));  // more than the shared region holds
  std::vector<Taken> taken;
  for (const Block& block : blocks) taken.push_back({block.get(), 300000});
  expectApart(taken);
  blocks.clear();  // each back where it came from: AddressSanitizer reports a block freed the wrong way
  Block reused = allocateBlock(300000);
  std::fill_n(reused.get(), 300000, std::uint8_t{7});
  EXPECT_EQ(reused[299999], 7);
}

// Growing through the size where a list moves to large pages: each reallocation frees
// the way its size was taken (AddressSanitizer reports a mismatch) and keeps every item.
TEST(ListAllocator, ListsShortAndLongKeepTheirItemsAndLongOnesStartOnALargePage) {
  std::vector<std::uint64_t, ListAllocator<std::uint64_t>> list;
  for (std::uint64_t i = 0; i < 300000; ++i) list.push_back(i * 7);
  for (std::uint64_t i = 0; i < list.size(); ++i) ASSERT_EQ(list[i], i * 7) << i;
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(list.data()) % kRegion, 0u);
  list.resize(10);
  list.shrink_to_fit();
  EXPECT_EQ(list.back(), 63u);
}

#ifdef TEST_ASAN
TEST(BlockArenaDeathTest, AnOverrunPastABlockIsCaught) {
  BlockArena arena(kRegion);
  std::uint8_t* first = arena.take(1000);
  ASSERT_NE(arena.take(1000), nullptr);
  EXPECT_DEATH(static_cast<volatile std::uint8_t*>(first)[1000] = 1, "use-after-poison");
}
#endif

}  // namespace
}  // namespace archiver

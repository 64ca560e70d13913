#include "block_memory.h"

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>

#if defined(__linux__)
#include <sys/mman.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define ARCHIVER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ARCHIVER_ASAN 1
#endif
#endif

#ifdef ARCHIVER_ASAN
#include <sanitizer/asan_interface.h>
#endif

namespace archiver {
namespace {

constexpr std::size_t kLargePage = 2 * 1024 * 1024;
constexpr std::size_t kAlign = 64;
constexpr std::size_t kGap = 64;

std::size_t roundUp(std::size_t size, std::size_t to) { return (size + to - 1) / to * to; }

void poison([[maybe_unused]] const std::uint8_t* from, [[maybe_unused]] std::size_t size) {
#ifdef ARCHIVER_ASAN
  ASAN_POISON_MEMORY_REGION(from, size);
#endif
}

void unpoison([[maybe_unused]] const std::uint8_t* from, [[maybe_unused]] std::size_t size) {
#ifdef ARCHIVER_ASAN
  ASAN_UNPOISON_MEMORY_REGION(from, size);
#endif
}

// Regions of large pages, one more whenever the blocks the threads hold fill those there
// are (one region holds about two threads' buffers); never freed, see preferLargePages.
constexpr std::size_t kMostRegions = 8;
std::array<std::atomic<BlockArena*>, kMostRegions> regions{};
std::atomic<bool> largePages{false};
std::mutex growing;

std::uint8_t* takeFromRegions(std::size_t size) {
  for (const auto& region : regions) {
    BlockArena* arena = region.load(std::memory_order_acquire);
    if (!arena) return nullptr;
    if (std::uint8_t* block = arena->take(size)) return block;
  }
  return nullptr;
}

// A block from a new region, or nullptr once there are as many as may be.
std::uint8_t* takeFromNewRegion(std::size_t size) {
  const std::lock_guard lock(growing);
  if (std::uint8_t* block = takeFromRegions(size)) return block;  // another thread added one meanwhile
  for (auto& region : regions) {
    if (region.load(std::memory_order_relaxed)) continue;
    auto* arena = new BlockArena(kLargePage);
    region.store(arena, std::memory_order_release);
    return arena->take(size);
  }
  return nullptr;
}

// Lists smaller than this fault in fewer pages than one large page costs to clear.
constexpr std::size_t kLongList = 256 * 1024;

// Whole 2 MiB pages, which the system may back with large ones.
std::uint8_t* takeLargePages(std::size_t size) {
  auto* region = static_cast<std::uint8_t*>(::operator new(size, std::align_val_t{kLargePage}));
#ifdef MADV_HUGEPAGE
  ::madvise(region, size, MADV_HUGEPAGE);  // only a wish: without large pages the region works as well
#endif
  return region;
}

}  // namespace

BlockArena::BlockArena(std::size_t capacity)
    : region_(takeLargePages(roundUp(capacity, kLargePage))), capacity_(roundUp(capacity, kLargePage)) {
  poison(region_, capacity_);
}

BlockArena::~BlockArena() {
  unpoison(region_, capacity_);
  ::operator delete(region_, std::align_val_t{kLargePage});
}

std::uint8_t* BlockArena::take(std::size_t size) {
  const std::size_t need = roundUp(size, kAlign) + kGap;
  std::lock_guard lock(mutex_);
  std::size_t start = 0;
  auto next = used_.begin();
  for (; next != used_.end(); ++next) {
    if (next->offset - start >= need) break;
    start = next->offset + roundUp(next->size, kAlign) + kGap;
  }
  if (next == used_.end() && capacity_ - start < need) return nullptr;
  used_.insert(next, Used{start, size});
  unpoison(region_ + start, size);
  return region_ + start;
}

bool BlockArena::give(std::uint8_t* block) {
  if (block < region_ || block >= region_ + capacity_) return false;
  std::lock_guard lock(mutex_);
  const std::size_t offset = static_cast<std::size_t>(block - region_);
  for (auto used = used_.begin(); used != used_.end(); ++used) {
    if (used->offset != offset) continue;
    poison(block, used->size);
    used_.erase(used);
    return true;
  }
  std::abort();  // inside the region but never handed out: a block given back twice
}

void BlockRelease::operator()(std::uint8_t* block) const {
  for (const auto& region : regions) {
    BlockArena* arena = region.load(std::memory_order_acquire);
    if (!arena) break;
    if (arena->give(block)) return;
  }
  delete[] block;
}

Block allocateBlock(std::size_t size) {
  if (largePages.load(std::memory_order_acquire) && roundUp(size, kAlign) + kGap <= kLargePage) {
    if (std::uint8_t* block = takeFromRegions(size)) return Block(block);
    if (std::uint8_t* block = takeFromNewRegion(size)) return Block(block);
  }
  return Block(new std::uint8_t[size]);
}

void preferLargePages() {
#ifdef MADV_HUGEPAGE
  // The regions are never freed: blocks held by threads' decoders may come back during the process's exit.
  largePages.store(true, std::memory_order_release);
#endif
}

void* allocateList(std::size_t bytes) {
  if (bytes < kLongList) return ::operator new(bytes);
  return takeLargePages(roundUp(bytes, kLargePage));
}

void releaseList(void* list, std::size_t bytes) {
  if (bytes < kLongList)
    ::operator delete(list);
  else
    ::operator delete(list, std::align_val_t{kLargePage});
}

}  // namespace archiver

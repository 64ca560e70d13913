#pragma once
// Large working buffers: read blocks and the decoders' output buffers. Under
// virtualisation the first write to each 4 KiB page costs a fault that can take
// longer than decoding the page; a 2 MiB page is faulted in once. So when an
// archive large enough to fill these buffers is opened, they come from regions
// asked for in 2 MiB pages, where the system offers them: one more region
// whenever the blocks held at once fill those there are, up to a bound.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace archiver {

// A fixed region that hands out blocks first fit and takes them back; thread-safe.
// A block lies 64-byte aligned with a gap after it, so that an overrun never
// lands in the next block unnoticed (the gaps are poisoned under AddressSanitizer).
class BlockArena {
 public:
  explicit BlockArena(std::size_t capacity);
  ~BlockArena();
  BlockArena(const BlockArena&) = delete;
  BlockArena& operator=(const BlockArena&) = delete;

  // nullptr when no gap is large enough.
  std::uint8_t* take(std::size_t size);
  // False, doing nothing, when the block is not one of this arena's.
  bool give(std::uint8_t* block);

 private:
  struct Used {
    std::size_t offset;
    std::size_t size;
  };
  std::uint8_t* region_;
  std::size_t capacity_;
  std::mutex mutex_;
  std::vector<Used> used_;  // by offset
};

struct BlockRelease {
  void operator()(std::uint8_t* block) const;
};
using Block = std::unique_ptr<std::uint8_t[], BlockRelease>;

// Uninitialised bytes: from the shared regions once large pages were asked for
// and while they have room, from the heap otherwise.
Block allocateBlock(std::size_t size);

// An archive this large fills the read blocks and the decoders' buffers, whose pages
// then cost less faulted in as large ones.
inline constexpr std::uint64_t kFillsTheBuffers = 1 << 20;

// Where the system offers large pages, later blocks come from the shared regions.
void preferLargePages();

// Room for a long list, such as the members of an archive and the report on them.
// One of a few hundred kilobytes or more is asked for in 2 MiB pages where the system
// offers them: one fault in place of one per 4 KiB page it fills.
void* allocateList(std::size_t bytes);
void releaseList(void* list, std::size_t bytes);

template <class T>
struct ListAllocator {
  using value_type = T;
  ListAllocator() = default;
  template <class U>
  ListAllocator(const ListAllocator<U>&) noexcept {}
  T* allocate(std::size_t count) { return static_cast<T*>(allocateList(count * sizeof(T))); }
  void deallocate(T* list, std::size_t count) noexcept { releaseList(list, count * sizeof(T)); }
  friend bool operator==(const ListAllocator&, const ListAllocator&) { return true; }
};

}  // namespace archiver

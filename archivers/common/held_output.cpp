#include "held_output.h"

#include <cstring>

namespace archiver {
namespace {

// Room for two of the largest members, or one and many smaller ones.
constexpr std::size_t kBudget = 2 * OutputHolds::kLargest;

// Room for the ends of a small member's few blocks, taken here on the thread that also frees
// it: a list grown on the worker's thread would be freed across threads, under a lock.
constexpr std::size_t kBlocksExpected = 4;

}  // namespace

HeldOutput::HeldOutput(BlockArena& arena, std::uint8_t* bytes, std::size_t capacity)
    : arena_(arena), bytes_(bytes), capacity_(capacity) {
  blockEnds_.reserve(kBlocksExpected);
}

HeldOutput::~HeldOutput() { arena_.give(bytes_); }

bool HeldOutput::write(const std::uint8_t* data, std::size_t size) {
  if (size > capacity_ - used_) return (error_ = "larger than declared / 宣言より大きいデータ", false);
  std::memcpy(bytes_ + used_, data, size);
  used_ += size;
  blockEnds_.push_back(used_);
  return true;
}

bool HeldOutput::replay(ByteSink& out) const {
  std::size_t start = 0;
  for (const std::size_t end : blockEnds_) {
    if (!out.write(bytes_ + start, end - start)) return false;
    start = end;
  }
  return true;
}

std::unique_ptr<HeldOutput> OutputHolds::hold(std::uint64_t size) {
  if (size == 0 || size > kLargest) return nullptr;
  if (!arena_) arena_ = std::make_unique<BlockArena>(kBudget);
  const auto capacity = static_cast<std::size_t>(size);
  std::uint8_t* bytes = arena_->take(capacity);
  return bytes ? std::make_unique<HeldOutput>(*arena_, bytes, capacity) : nullptr;
}

}  // namespace archiver

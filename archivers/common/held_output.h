#pragma once
// Members decoded ahead for printing wait in memory until the caller prints
// them in archive order. They share one fixed budget, taken in large pages at
// the first member and reused, so that memory does not grow with the archive.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "block_memory.h"
#include "held_bytes.h"

namespace archiver {

class HeldOutput final : public HeldBytes {
 public:
  HeldOutput(BlockArena& arena, std::uint8_t* bytes, std::size_t capacity);
  ~HeldOutput() override;
  HeldOutput(const HeldOutput&) = delete;
  HeldOutput& operator=(const HeldOutput&) = delete;

  // Refuses what would pass the size it was held for.
  bool write(const std::uint8_t* data, std::size_t size) override;
  const std::string& error() const override { return error_; }
  bool onDisk() const override { return false; }
  // Passes the bytes on in the blocks they came in, so that out sees the very writes
  // the decoder made; false at the first one out refuses.
  bool replay(ByteSink& out) const;

 private:
  BlockArena& arena_;
  std::uint8_t* bytes_;
  std::size_t capacity_;
  std::size_t used_ = 0;
  std::vector<std::size_t> blockEnds_;
  std::string error_;
};

class OutputHolds {
 public:
  // Larger members are printed by the caller as they decode.
  static constexpr std::uint64_t kLargest = 4 << 20;

  // Room for a member of size bytes (at most kLargest), or nullptr while the budget is taken.
  // Called on one thread; what it gives may be dropped on any.
  std::unique_ptr<HeldOutput> hold(std::uint64_t size);

 private:
  std::unique_ptr<BlockArena> arena_;  // made at the first member held; outlives them all
};

}  // namespace archiver

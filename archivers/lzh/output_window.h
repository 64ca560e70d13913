#pragma once
// The sliding dictionary and the output buffer in one: decoders write at a
// cursor and copy matches from behind it; filled parts go to the sink in
// large blocks, and the history a match may reach is slid to the front.
#include <cstdint>
#include <cstring>

#include "common/block_memory.h"
#include "common/extract_types.h"

namespace lzh {

// Bytes for the window, kept from member to member and never cleared: a
// small member touches only the little it uses.
class WindowStorage {
 public:
  static constexpr std::size_t kCheckpoint = 256 * 1024;

  // checkpoint: the most output between two hands to the sink, where progress,
  // cancel and overrun are checked (a fuzzer wants them often).
  explicit WindowStorage(std::size_t checkpoint = kCheckpoint) : checkpoint_(checkpoint) {}

  std::uint8_t* reserve(std::size_t size) {
    if (size > size_) {
      bytes_ = archiver::allocateBlock(size);
      size_ = size;
    }
    return bytes_.get();
  }
  std::size_t size() const { return size_; }
  std::size_t checkpoint() const { return checkpoint_; }

 private:
  std::size_t checkpoint_;
  archiver::Block bytes_;
  std::size_t size_ = 0;
};

class OutputWindow {
 public:
  static constexpr std::size_t kMaxMatch = 1024;  // longest single copy any decoder asks for

  // history: the farthest a match may reach back; total: the member's size.
  OutputWindow(WindowStorage& storage, std::size_t history, std::uint64_t total, archiver::ByteSink& sink);

  // The bytes a match may reach before any output, as the compressor assumed them.
  void fillHistory(std::uint8_t value);
  std::uint8_t* history() { return base_; }
  std::size_t historySize() const { return history_; }

  std::uint8_t* cursor() const { return cursor_; }
  // Write freely below stop(); then call flush().
  std::uint8_t* stop() const { return stop_; }
  // Matches are cut at this point (the member's end, or the room behind stop).
  std::uint8_t* copyLimit() const { return copyLimit_; }
  // Hands the bytes before cursor to the sink; false when the sink refuses them.
  bool flush(std::uint8_t* cursor);
  bool finished() const { return remaining_ == 0; }


 private:
  void placeStop();

  std::uint8_t* base_;
  std::size_t history_;
  std::uint8_t* work_;      // base_ + history_
  std::uint8_t* workEnd_;   // where writing must stop before a flush
  std::uint8_t* cursor_;
  std::uint8_t* flushed_;   // output before this has gone to the sink
  std::uint8_t* stop_ = nullptr;
  std::uint8_t* copyLimit_ = nullptr;
  std::size_t checkpoint_;
  std::uint64_t remaining_; // bytes not yet written at cursor_
  archiver::ByteSink& sink_;
};

}  // namespace lzh

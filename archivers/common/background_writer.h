#pragma once
// Checksums and writes a large member's blocks on a second thread, one block
// behind the decoder, so that the CRC and the output cost no decoding time.
// Both engines use it, each with its own CRC.
// The thread starts with the first block it takes and ends with the object; an
// extraction owns one, so no thread outlives the call that needed it.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <thread>

#include "extract_types.h"

namespace archiver {

// A CRC carried over blocks: the value so far and the next block give the new value.
using RunningCrc = std::uint32_t (*)(std::uint32_t crc, std::span<const std::uint8_t> block);

class BackgroundWriter {
 public:
  // spareCore, asked before each block, says whether a core is free for the writer now; when
  // it says no, the block is checksummed and written on the caller's thread.
  explicit BackgroundWriter(std::function<bool()> spareCore = {});
  ~BackgroundWriter();
  BackgroundWriter(const BackgroundWriter&) = delete;
  BackgroundWriter& operator=(const BackgroundWriter&) = delete;

  // A new member: the CRC starts over from 0 and blocks go to sink.
  void start(ByteSink& sink, RunningCrc crc);
  // Waits until the previous block is done, then hands this one over (or writes it when
  // no core is spare); the block must stay untouched until the next call. False once
  // the sink refused a block.
  bool post(std::span<const std::uint8_t> block);
  // Waits for the last block; the CRC of all blocks, and whether the sink took them.
  std::uint32_t finish(bool& written);

 private:
  void run();
  void waitIdle(std::unique_lock<std::mutex>& lock);
  void stop();

  std::function<bool()> spareCore_;
  std::mutex mutex_;
  std::condition_variable changed_;
  ByteSink* sink_ = nullptr;
  RunningCrc update_ = nullptr;
  std::span<const std::uint8_t> block_;
  bool busy_ = false;
  bool stopping_ = false;
  bool written_ = true;
  std::uint32_t crc_ = 0;
  std::thread thread_;
};

}  // namespace archiver

/*
 * Runs one worker thread that checksums and writes a block while the caller decodes the next.
 * busy_, guarded by mutex_, marks a block in flight. start, post, finish and stop each wait until
 * it clears, so at most one block is outstanding and blocks reach the sink in order. The thread is
 * made at the first block handed over and joined by the destructor.
 */
#include "background_writer.h"

namespace archiver {

BackgroundWriter::BackgroundWriter(std::function<bool()> spareCore) : spareCore_(std::move(spareCore)) {}

BackgroundWriter::~BackgroundWriter() {
  if (thread_.joinable()) stop();
}

void BackgroundWriter::stop() {
  {
    std::unique_lock lock(mutex_);
    // Waiting for idle first lets the block in flight finish before the thread is told to end.
    waitIdle(lock);
    stopping_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void BackgroundWriter::waitIdle(std::unique_lock<std::mutex>& lock) {
  changed_.wait(lock, [this] { return !busy_; });
}

void BackgroundWriter::start(ByteSink& sink, RunningCrc crc) {
  std::unique_lock lock(mutex_);
  waitIdle(lock);
  sink_ = &sink;
  update_ = crc;
  crc_ = 0;
  written_ = true;
}

bool BackgroundWriter::post(std::span<const std::uint8_t> block) {
  {
    std::unique_lock lock(mutex_);
    waitIdle(lock);
    // After the sink refused a write, blocks are dropped and false returned until start resets
    // written_.
    if (!written_) return false;
    if (spareCore_ && !spareCore_()) {
      // Every core decodes already: handing the block over would only add switches
      // between two threads sharing one core. The writer is idle, so the lock costs nothing.
      crc_ = update_(crc_, block);
      written_ = sink_->write(block.data(), block.size());
      return written_;
    }
    if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    block_ = block;
    busy_ = true;
  }
  changed_.notify_all();
  return true;
}

std::uint32_t BackgroundWriter::finish(bool& written) {
  std::unique_lock lock(mutex_);
  waitIdle(lock);
  written = written_;
  return crc_;
}

void BackgroundWriter::run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return busy_ || stopping_; });
    // Only stopping with no block pending ends the loop, so a pending block is still checksummed
    // and written.
    if (!busy_) return;
    const std::span<const std::uint8_t> block = block_;
    lock.unlock();
    const std::uint32_t crc = update_(crc_, block);
    const bool written = sink_->write(block.data(), block.size());
    lock.lock();
    crc_ = crc;
    written_ = written;
    busy_ = false;
    changed_.notify_all();
  }
}

}  // namespace archiver

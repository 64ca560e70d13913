#pragma once
// Where member data is read from: the archive in memory (tests, fuzzing) or
// the archive file read in blocks into one reused buffer. Reading a large
// mapping directly costs a TLB miss per page, which under virtualisation is
// slower than letting the kernel copy.
#include <algorithm>
#include <cstdint>
#include <memory>

#include "bytes.h"
#include "common/archive_file.h"
#include "common/block_memory.h"

namespace zip {

class Source {
 public:
  virtual ~Source() = default;
  virtual std::uint64_t size() const = 0;
  // Up to length bytes at offset (fewer only at the end); valid until the next call.
  virtual Bytes read(std::uint64_t offset, std::size_t length) = 0;
};

class MemorySource : public Source {
 public:
  explicit MemorySource(Bytes data) : data_(data) {}
  std::uint64_t size() const override { return data_.size(); }
  Bytes read(std::uint64_t offset, std::size_t length) override {
    if (offset >= data_.size()) return {};
    return data_.subspan(static_cast<std::size_t>(offset), std::min<std::uint64_t>(length, data_.size() - offset));
  }

 private:
  Bytes data_;
};

// A range of a source in consecutive blocks.
class ChunkReader {
 public:
  static constexpr std::size_t kChunk = 256 * 1024;

  // Blocks of chunk bytes; tests use odd sizes to split the input anywhere.
  ChunkReader(Source& source, std::uint64_t offset, std::uint64_t length, std::size_t chunk = kChunk)
      : source_(source), offset_(offset), left_(length), chunk_(chunk) {}

  // The next block; empty once the range or the source is exhausted.
  Bytes next() {
    if (left_ == 0) return {};
    const Bytes block = source_.read(offset_, static_cast<std::size_t>(std::min<std::uint64_t>(left_, chunk_)));
    offset_ += block.size();
    left_ = block.empty() ? 0 : left_ - block.size();
    return block;
  }

 private:
  Source& source_;
  std::uint64_t offset_;
  std::uint64_t left_;
  std::size_t chunk_;
};

// Reads into one reused block: a block serves every later request inside it,
// so runs of small members cost one read between them.
class FileSource : public Source {
 public:
  explicit FileSource(archiver::ArchiveFile& file)
      : file_(file), block_(archiver::allocateBlock(ChunkReader::kChunk)) {}
  std::uint64_t size() const override { return file_.size(); }
  Bytes read(std::uint64_t offset, std::size_t length) override {
    length = std::min(length, ChunkReader::kChunk);
    if (offset < blockOffset_ || offset + length > blockOffset_ + filled_) {
      blockOffset_ = offset;
      filled_ = file_.readAt(offset, block_.get(), ChunkReader::kChunk);
    }
    const std::size_t start = static_cast<std::size_t>(offset - blockOffset_);
    return {block_.get() + start, std::min(length, filled_ - start)};
  }

 private:
  archiver::ArchiveFile& file_;
  archiver::Block block_;
  std::uint64_t blockOffset_ = 0;
  std::size_t filled_ = 0;
};

}  // namespace zip

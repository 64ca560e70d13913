#include "archive_file.h"

#include <algorithm>
#include <cstring>

#include "block_memory.h"

namespace archiver {
namespace {

class MemoryFile : public ArchiveFile {
 public:
  explicit MemoryFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
  std::uint64_t size() const override { return bytes_.size(); }
  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    if (offset >= bytes_.size()) return 0;
    const std::size_t count = static_cast<std::size_t>(std::min<std::uint64_t>(size, bytes_.size() - offset));
    std::memcpy(out, bytes_.data() + offset, count);
    return count;
  }
  std::optional<std::span<const std::uint8_t>> mapped() override { return bytes_; }

 private:
  std::span<const std::uint8_t> bytes_;
};

// The first fill is small and each one after is twice the last: an archive of a
// few large members then reads little more than its headers, and a page filled
// for the first time costs more than reading it.
class ReadAheadFile : public ArchiveFile {
 public:
  static constexpr std::size_t kBlock = 256 * 1024;
  static constexpr std::size_t kLargeRead = 16 * 1024;
  static constexpr std::size_t kFirstFill = kLargeRead;

  explicit ReadAheadFile(std::unique_ptr<ArchiveFile> file) : file_(std::move(file)) {}
  std::uint64_t size() const override { return file_->size(); }
  std::optional<std::span<const std::uint8_t>> mapped() override { return file_->mapped(); }

  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    if (size >= kLargeRead) return file_->readAt(offset, out, size);
    if (!holds(offset, size)) {
      if (!block_) block_ = allocateBlock(kBlock);
      blockOffset_ = offset;
      filled_ = file_->readAt(offset, block_.get(), fill_);
      fill_ = std::min(2 * fill_, kBlock);
    }
    const std::size_t start = static_cast<std::size_t>(offset - blockOffset_);
    const std::size_t count = std::min(size, filled_ - start);
    std::memcpy(out, block_.get() + start, count);
    return count;
  }

 private:
  // Written so that no sum can wrap, whatever the offset.
  bool holds(std::uint64_t offset, std::size_t size) const {
    return offset >= blockOffset_ && offset - blockOffset_ <= filled_ && size <= filled_ - (offset - blockOffset_);
  }

  std::unique_ptr<ArchiveFile> file_;
  Block block_;
  std::uint64_t blockOffset_ = 0;
  std::size_t filled_ = 0;
  std::size_t fill_ = kFirstFill;
};

}  // namespace

std::unique_ptr<ArchiveFile> detail::withReadAhead(std::unique_ptr<ArchiveFile> file) {
  return std::make_unique<ReadAheadFile>(std::move(file));
}

std::unique_ptr<ArchiveFile> memoryArchiveFile(std::span<const std::uint8_t> bytes) {
  return std::make_unique<MemoryFile>(bytes);
}

}  // namespace archiver

#include "archive_file.h"

#include <algorithm>
#include <cstring>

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

}  // namespace

std::unique_ptr<ArchiveFile> memoryArchiveFile(std::span<const std::uint8_t> bytes) {
  return std::make_unique<MemoryFile>(bytes);
}

}  // namespace archiver

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <utility>

#include "mapped_file.h"

namespace zip {
namespace {

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

// Member data read with pread into one reused block: the kernel's copy is
// cheaper than touching every page of the mapping. A block serves every later
// request inside it, so runs of small members cost one read between them.
class ReadSource : public Source {
 public:
  ReadSource(int fd, std::uint64_t size)
      : fd_(fd), size_(size), block_(std::make_unique_for_overwrite<std::uint8_t[]>(ChunkReader::kChunk)) {}
  std::uint64_t size() const override { return size_; }
  Bytes read(std::uint64_t offset, std::size_t length) override {
    length = std::min(length, ChunkReader::kChunk);
    if (offset < blockOffset_ || offset + length > blockOffset_ + filled_) fill(offset);
    const std::size_t start = static_cast<std::size_t>(offset - blockOffset_);
    return {block_.get() + start, std::min(length, filled_ - start)};
  }

 private:
  void fill(std::uint64_t offset) {
    blockOffset_ = offset;
    filled_ = 0;
    while (filled_ < ChunkReader::kChunk) {
      const ssize_t got =
          pread(fd_, block_.get() + filled_, ChunkReader::kChunk - filled_, static_cast<off_t>(offset + filled_));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      filled_ += static_cast<std::size_t>(got);
    }
  }

  int fd_;
  std::uint64_t size_;
  std::unique_ptr<std::uint8_t[]> block_;
  std::uint64_t blockOffset_ = 0;
  std::size_t filled_ = 0;
};

class PosixArchive : public MappedFile {
 public:
  PosixArchive(int fd, void* address, std::size_t size) : fd_(fd), address_(address), size_(size), data_(fd, size) {}
  ~PosixArchive() override {
    if (size_ > 0) munmap(address_, size_);
  }
  PosixArchive(const PosixArchive&) = delete;
  PosixArchive& operator=(const PosixArchive&) = delete;
  Bytes bytes() const override { return {static_cast<const std::uint8_t*>(address_), size_}; }
  Source& data() override { return data_; }

 private:
  Descriptor fd_;
  void* address_;
  std::size_t size_;
  ReadSource data_;
};

}  // namespace

std::unique_ptr<MappedFile> mapFile(const std::string& utf8Path, std::string& reason) {
  Descriptor fd(open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat info {};
  if (fd.get() < 0 || fstat(fd.get(), &info) != 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  if (!S_ISREG(info.st_mode)) {
    reason = "not a file / ファイルではありません";
    return nullptr;
  }
  const auto size = static_cast<std::size_t>(info.st_size);
  void* address = size == 0 ? nullptr : mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
  if (address == MAP_FAILED) {
    reason = std::strerror(errno);
    return nullptr;
  }
  return std::make_unique<PosixArchive>(fd.release(), address, size);
}

}  // namespace zip

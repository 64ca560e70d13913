#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "raw_file.h"

namespace lzh {
namespace {

class PosixRawFile : public RawFile {
 public:
  PosixRawFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixRawFile() override { ::close(fd_); }
  PosixRawFile(const PosixRawFile&) = delete;
  PosixRawFile& operator=(const PosixRawFile&) = delete;

  std::uint64_t size() const override { return size_; }

  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      const ssize_t got = ::pread(fd_, out + done, size - done, static_cast<off_t>(offset + done));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

 private:
  int fd_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<RawFile> openRawFile(const std::string& utf8Path, std::string& reason) {
  const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = std::string("書庫を開けません (cannot open the archive): ") + std::strerror(fd < 0 ? errno : EISDIR);
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return std::make_unique<PosixRawFile>(fd, static_cast<std::uint64_t>(info.st_size));
}

}  // namespace lzh

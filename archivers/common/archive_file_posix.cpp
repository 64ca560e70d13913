/*
 * Opens an archive on POSIX as an ArchiveFile that owns its descriptor until destruction.
 * Positioned reads go through pread. The whole-file mapping is made on the first mapped() call,
 * reused after that, and unmapped in the destructor. The result is wrapped in the read-ahead
 * layer, so small reads reach readAt here as block fills.
 */
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "archive_file.h"

namespace archiver {
namespace {

class PosixArchiveFile : public ArchiveFile {
 public:
  PosixArchiveFile(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  ~PosixArchiveFile() override {
    if (view_) ::munmap(view_, static_cast<std::size_t>(size_));
    ::close(fd_);
  }
  PosixArchiveFile(const PosixArchiveFile&) = delete;
  PosixArchiveFile& operator=(const PosixArchiveFile&) = delete;

  std::uint64_t size() const override { return size_; }

  // pread may return fewer bytes than asked, so this loops. EINTR retries, while an error or 0 at
  // end of file stops with the count read so far.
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

  std::optional<std::span<const std::uint8_t>> mapped() override {
    // mmap refuses a zero length, so an empty file gets an empty span and no mapping.
    if (size_ == 0) return std::span<const std::uint8_t>{};
    if (!view_) {
      void* view = ::mmap(nullptr, static_cast<std::size_t>(size_), PROT_READ, MAP_PRIVATE, fd_, 0);
      if (view == MAP_FAILED) return std::nullopt;
      view_ = view;
    }
    return std::span<const std::uint8_t>{static_cast<const std::uint8_t*>(view_), static_cast<std::size_t>(size_)};
  }

 private:
  int fd_;
  std::uint64_t size_;
  void* view_ = nullptr;
};

}  // namespace

std::unique_ptr<ArchiveFile> openArchiveFile(const std::string& utf8Path, std::string& reason) {
  const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_CLOEXEC);
  struct stat info {};
  // Only regular files pass, so st_size is the archive's length.
  if (fd < 0 || ::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    reason = fd < 0 ? std::strerror(errno) : "ファイルではありません (not a file)";
    if (fd >= 0) ::close(fd);
    return nullptr;
  }
  return detail::withReadAhead(std::make_unique<PosixArchiveFile>(fd, static_cast<std::uint64_t>(info.st_size)));
}

}  // namespace archiver

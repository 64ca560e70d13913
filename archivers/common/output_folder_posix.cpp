#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

#include "output_folder.h"

namespace archiver::detail {
namespace {

std::string systemReason(const char* what) {
  if (errno == ENOSPC) return kDiskFull;
  return std::string(what) + ": " + std::strerror(errno);
}

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

bool writeAll(int fd, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(fd, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return false;
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

// Access and modification time.
std::array<timespec, 2> timesOf(std::int64_t mtime) {
  return {timespec{static_cast<time_t>(mtime), 0}, timespec{static_cast<time_t>(mtime), 0}};
}

class PosixTempFile : public TempFile {
 public:
  PosixTempFile(int folder, int file, std::string name) : folder_(folder), file_(file), name_(std::move(name)) {}
  ~PosixTempFile() override {
    if (!committed_) ::unlinkat(folder_.get(), name_.c_str(), 0);
  }

  bool write(const std::uint8_t* data, std::size_t size, std::string& reason) override {
    return writeAll(file_.get(), data, size) || (reason = systemReason("write"), false);
  }

  bool commit(OutputFolder& folder, const std::string& name, std::int64_t mtime, bool readOnly, bool replace,
              std::string& reason) override;

 private:
  FileDescriptor folder_;
  FileDescriptor file_;
  std::string name_;
  bool committed_ = false;
};

class PosixFolder : public OutputFolder {
 public:
  explicit PosixFolder(int fd) : fd_(fd) {}
  int fd() const { return fd_.get(); }

  std::unique_ptr<OutputFolder> child(const std::string& name, std::string& reason) override {
    if (::mkdirat(fd_.get(), name.c_str(), 0777) != 0 && errno != EEXIST)
      return (reason = systemReason("mkdir"), nullptr);
    const int fd = ::openat(fd_.get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
      reason = kind(name) == EntryKind::Link ? "シンボリックリンクを経由します (path goes through a symbolic link)"
                                             : systemReason("open folder");
      return nullptr;
    }
    return std::make_unique<PosixFolder>(fd);
  }

  EntryKind kind(const std::string& name) const override {
    struct stat info {};
    if (::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return EntryKind::Missing;
    if (S_ISLNK(info.st_mode)) return EntryKind::Link;
    if (S_ISDIR(info.st_mode)) return EntryKind::Folder;
    if (S_ISREG(info.st_mode)) return EntryKind::File;
    return EntryKind::Other;
  }

  bool holds(const std::string& name, const FileIdentity& identity) const override {
    struct stat info {};
    if (!identity.known || ::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return info.st_dev == identity.device && info.st_ino == identity.file;
  }

  std::optional<FileFacts> facts(const std::string& name) const override {
    struct stat info {};
    if (::fstatat(fd_.get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0) return std::nullopt;
    return FileFacts{static_cast<std::uint64_t>(info.st_size), static_cast<std::int64_t>(info.st_mtime)};
  }

  bool setTime(const std::string& name, std::int64_t mtime) override {
    return ::utimensat(fd_.get(), name.c_str(), timesOf(mtime).data(), AT_SYMLINK_NOFOLLOW) == 0;
  }

  bool removeEmptyFolder(const std::string& name) override { return ::unlinkat(fd_.get(), name.c_str(), AT_REMOVEDIR) == 0; }

  // A temporary file of a running extraction is locked; one left by a killed run is not.
  void removeStaleTemps() override {
    DIR* folder = ::fdopendir(::dup(fd_.get()));
    if (!folder) return;
    while (const dirent* entry = ::readdir(folder)) {
      const std::string_view name = entry->d_name;
      if (!name.starts_with(kTempPrefix) || !name.ends_with(kTempSuffix)) continue;
      const FileDescriptor file(::openat(fd_.get(), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
      struct stat info {};
      if (file.get() < 0 || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
      if (::flock(file.get(), LOCK_EX | LOCK_NB) == 0) ::unlinkat(fd_.get(), entry->d_name, 0);
    }
    ::closedir(folder);
  }

  // Created read-only from the start when asked: the mode binds later opens, not this one.
  bool writeNew(const std::string& name, std::span<const std::uint8_t> data, std::int64_t mtime, bool readOnly,
                std::string& reason) override {
    const int flags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
    FileDescriptor file(::openat(fd_.get(), name.c_str(), flags, readOnly ? 0444 : 0666));
    if (file.get() < 0) return (reason = systemReason("create file"), false);
    const char* failed = !writeAll(file.get(), data.data(), data.size())        ? "write"
                         : ::futimens(file.get(), timesOf(mtime).data()) != 0 ? "futimens"
                         : ::close(file.release()) != 0                       ? "close"
                                                                              : nullptr;
    if (!failed) return true;
    reason = systemReason(failed);
    ::unlinkat(fd_.get(), name.c_str(), 0);
    return false;
  }

  std::unique_ptr<TempFile> createTemp(std::string& reason) override {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::string name = kTempPrefix + std::to_string(::getpid()) + "-" + std::to_string(counter++) + kTempSuffix;
      const int file = ::openat(fd_.get(), name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (file >= 0 && ::flock(file, LOCK_EX) != 0) {
        ::close(file);
        ::unlinkat(fd_.get(), name.c_str(), 0);
        break;
      }
      if (file >= 0) return std::make_unique<PosixTempFile>(::dup(fd_.get()), file, name);
      if (errno != EEXIST) break;
    }
    reason = systemReason("create file");
    return nullptr;
  }

 private:
  FileDescriptor fd_;
};

// Renamed while still open and locked, so that no other run takes it for a stale one.
bool PosixTempFile::commit(OutputFolder& folder, const std::string& name, std::int64_t mtime, bool readOnly, bool replace,
                         std::string& reason) {
  if (::futimens(file_.get(), timesOf(mtime).data()) != 0) return (reason = systemReason("futimens"), false);
  if (readOnly) {
    struct stat info {};
    if (::fstat(file_.get(), &info) != 0 || ::fchmod(file_.get(), info.st_mode & 0444) != 0)
      return (reason = systemReason("chmod"), false);
  }
  const unsigned flags = replace ? 0 : RENAME_NOREPLACE;
  if (::renameat2(folder_.get(), name_.c_str(), static_cast<PosixFolder&>(folder).fd(), name.c_str(), flags) != 0)
    return (reason = systemReason("rename"), false);
  committed_ = true;
  if (::close(file_.release()) != 0) return (reason = systemReason("close"), false);
  return true;
}

// mkdir -p for the destination itself; the user chose it, so links in it are fine.
bool makeFolders(const std::string& path) {
  for (std::size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
    const std::string prefix = path.substr(0, slash);
    if (!prefix.empty() && ::mkdir(prefix.c_str(), 0777) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

}  // namespace

FileIdentity identityOf(const std::string& utf8Path) {
  struct stat info {};
  if (::stat(utf8Path.c_str(), &info) != 0) return {};
  return {static_cast<std::uint64_t>(info.st_dev), static_cast<std::uint64_t>(info.st_ino), true};
}

std::unique_ptr<OutputFolder> openOutputRoot(const std::string& utf8Path, std::string& reason) {
  if (!makeFolders(utf8Path)) return (reason = systemReason("mkdir"), nullptr);
  const int fd = ::open(utf8Path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return (reason = systemReason("open folder"), nullptr);
  return std::make_unique<PosixFolder>(fd);
}

}  // namespace archiver::detail

/*
 * Opens an archive on Windows as an ArchiveFile that owns a read-only handle, opened so that other
 * processes may still read or delete the file. Each read states its own offset in an OVERLAPPED.
 * The whole-file view is created on the first mapped() call, reused after that, and unmapped in
 * the destructor. The result is wrapped in the read-ahead layer.
 */
#include <windows.h>

#include "archive_file.h"

#include "base/wide.h"

namespace archiver {
namespace {

class Win32ArchiveFile : public ArchiveFile {
 public:
  Win32ArchiveFile(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}
  ~Win32ArchiveFile() override {
    if (view_) UnmapViewOfFile(view_);
    CloseHandle(file_);
  }
  Win32ArchiveFile(const Win32ArchiveFile&) = delete;
  Win32ArchiveFile& operator=(const Win32ArchiveFile&) = delete;

  std::uint64_t size() const override { return size_; }

  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      // ReadFile counts in a 32-bit DWORD, so a request goes in pieces of at most 1 GiB; a 3 GiB
      // read takes three calls, each at offset + done.
      const DWORD chunk = size - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - done);
      DWORD got = 0;
      // A failed call, or 0 bytes at end of file, ends the loop with what was read so far.
      if (!ReadFile(file_, out + done, chunk, &got, &at) || got == 0) break;
      done += got;
    }
    return done;
  }

  std::optional<std::span<const std::uint8_t>> mapped() override {
    // An empty file cannot be mapped, so it gets an empty span and no view.
    if (size_ == 0) return std::span<const std::uint8_t>{};
    if (!view_) {
      const HANDLE mapping = CreateFileMappingW(file_, nullptr, PAGE_READONLY, 0, 0, nullptr);
      if (!mapping) return std::nullopt;
      view_ = MapViewOfFile(mapping, FILE_MAP_READ, 0, 0, 0);
      CloseHandle(mapping);  // the view keeps the mapping alive
      if (!view_) return std::nullopt;
    }
    return std::span<const std::uint8_t>{static_cast<const std::uint8_t*>(view_), static_cast<std::size_t>(size_)};
  }

 private:
  HANDLE file_;
  std::uint64_t size_;
  const void* view_ = nullptr;
};

}  // namespace

std::unique_ptr<ArchiveFile> openArchiveFile(const std::string& utf8Path, std::string& reason) {
  const HANDLE file = CreateFileW(text::widen(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  LARGE_INTEGER size{};
  if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
    // reason holds only the numeric GetLastError code, not a message.
    reason = "error " + std::to_string(GetLastError());
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return nullptr;
  }
  return detail::withReadAhead(std::make_unique<Win32ArchiveFile>(file, static_cast<std::uint64_t>(size.QuadPart)));
}

}  // namespace archiver

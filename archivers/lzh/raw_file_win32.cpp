#include <windows.h>

#include "raw_file.h"

#include "base/wide.h"

namespace lzh {
namespace {

class Win32RawFile : public RawFile {
 public:
  Win32RawFile(HANDLE file, std::uint64_t size) : file_(file), size_(size) {}
  ~Win32RawFile() override { CloseHandle(file_); }
  Win32RawFile(const Win32RawFile&) = delete;
  Win32RawFile& operator=(const Win32RawFile&) = delete;

  std::uint64_t size() const override { return size_; }

  std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      OVERLAPPED at{};
      at.Offset = static_cast<DWORD>(offset + done);
      at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
      const DWORD chunk = size - done > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size - done);
      DWORD got = 0;
      if (!ReadFile(file_, out + done, chunk, &got, &at) || got == 0) break;
      done += got;
    }
    return done;
  }

 private:
  HANDLE file_;
  std::uint64_t size_;
};

}  // namespace

std::unique_ptr<RawFile> openRawFile(const std::string& utf8Path, std::string& reason) {
  const HANDLE file = CreateFileW(text::widen(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  LARGE_INTEGER size{};
  if (file == INVALID_HANDLE_VALUE || !GetFileSizeEx(file, &size)) {
    reason = "書庫を開けません (cannot open the archive): error " + std::to_string(GetLastError());
    if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
    return nullptr;
  }
  return std::make_unique<Win32RawFile>(file, static_cast<std::uint64_t>(size.QuadPart));
}

}  // namespace lzh

#include <windows.h>

#include <string>

#include "mapped_file.h"

#include "base/wide.h"

namespace zip {
namespace {

class Win32Mapping : public MappedFile {
 public:
  Win32Mapping(const void* view, std::size_t size) : view_(view), size_(size), data_(bytes()) {}
  ~Win32Mapping() override {
    if (view_) UnmapViewOfFile(view_);
  }
  Win32Mapping(const Win32Mapping&) = delete;
  Win32Mapping& operator=(const Win32Mapping&) = delete;
  Bytes bytes() const override { return {static_cast<const std::uint8_t*>(view_), size_}; }
  Source& data() override { return data_; }

 private:
  const void* view_;
  std::size_t size_;
  MemorySource data_;
};

class Handle {
 public:
  explicit Handle(HANDLE handle) : handle_(handle) {}
  ~Handle() {
    if (handle_ && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool valid() const { return handle_ && handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

}  // namespace

std::unique_ptr<MappedFile> mapFile(const std::string& utf8Path, std::string& reason) {
  const Handle file(CreateFileW(text::widen(utf8Path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr));
  LARGE_INTEGER size{};
  if (!file.valid() || !GetFileSizeEx(file.get(), &size)) {
    reason = "cannot open the archive / 書庫を開けません";
    return nullptr;
  }
  if (size.QuadPart == 0) return std::make_unique<Win32Mapping>(nullptr, 0);
  const Handle mapping(CreateFileMappingW(file.get(), nullptr, PAGE_READONLY, 0, 0, nullptr));
  const void* view = mapping.valid() ? MapViewOfFile(mapping.get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (!view) {
    reason = "cannot map the archive / 書庫を読み込めません";
    return nullptr;
  }
  return std::make_unique<Win32Mapping>(view, static_cast<std::size_t>(size.QuadPart));
}

}  // namespace zip

#pragma once
// The functions of the ZIP library that cUnZip calls. The Windows build binds
// them to unzip32.dll; native tests use a fake. Texts in and out are UTF-8, but
// for the record, which holds the library's own (ANSI) bytes for ansiToUtf8.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace archive {

using WindowHandle = std::uintptr_t;
using ArchiveHandle = std::uintptr_t;

// The record UnZipFindFirst and UnZipFindNext fill: 558 bytes, little-endian.
inline constexpr std::size_t kRecordSize = 558;
using FindRecord = std::array<std::uint8_t, kRecordSize>;

namespace record {
inline constexpr std::size_t kOriginalSize = 0;
inline constexpr std::size_t kPackedSize = 4;
inline constexpr std::size_t kCrc = 8;
inline constexpr std::size_t kRatio = 20;
inline constexpr std::size_t kDate = 22;
inline constexpr std::size_t kTime = 24;
inline constexpr std::size_t kName = 26;
inline constexpr std::size_t kNameSize = 513;
inline constexpr std::size_t kAttribute = 542;
inline constexpr std::size_t kMethod = 550;
inline constexpr std::size_t kTextSize = 8;
}  // namespace record

class UnZipLibrary {
 public:
  virtual ~UnZipLibrary() = default;
  // buffer arrives filled with NUL bytes; its size is the length passed to the library.
  // It leaves as UTF-8 text, NUL-terminated unless the library filled the buffer.
  virtual std::int32_t UnZip(WindowHandle hwnd, const std::string& commandLine, std::string& buffer) = 0;
  virtual std::uint16_t UnZipGetVersion() = 0;
  virtual std::int32_t UnZipGetRunning() = 0;
  virtual std::int32_t UnZipGetBackGroundMode() = 0;
  virtual std::int32_t UnZipSetBackGroundMode(std::int32_t mode) = 0;
  virtual std::int32_t UnZipGetCursorMode() = 0;
  virtual std::int32_t UnZipSetCursorMode(std::int32_t mode) = 0;
  virtual std::int32_t UnZipCheckArchive(const std::string& archive, std::int32_t mode) = 0;
  // buffer holds 257 characters, in and out.
  virtual std::int32_t UnZipConfigDialog(WindowHandle hwnd, std::string& buffer, std::int32_t mode) = 0;
  virtual ArchiveHandle UnZipOpenArchive(WindowHandle hwnd, const std::string& archive, std::uint32_t mode) = 0;
  virtual std::int32_t UnZipFindFirst(ArchiveHandle handle, const std::string& pattern, FindRecord& found) = 0;
  virtual std::int32_t UnZipFindNext(ArchiveHandle handle, FindRecord& found) = 0;
  virtual std::int32_t UnZipCloseArchive(ArchiveHandle handle) = 0;
  // The library's text (output, names in records) as UTF-8.
  virtual std::string ansiToUtf8(std::string_view ansi) const = 0;
};

// The message box ListByFind shows when the archive cannot be opened.
class UnZipNotices {
 public:
  virtual ~UnZipNotices() = default;
  virtual void exclamation(const std::string& caption, const std::string& text) = 0;
};

}  // namespace archive

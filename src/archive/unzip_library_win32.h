#pragma once
// cUnZip's library for real: unzip32.dll loaded from the path the panel's probe
// found. The UTF-16 entries are used when the library has them, so that any
// path works; a function the library lacks answers as a failure.
#include <windows.h>

#include <string>

#include "archive/unzip_library.h"

namespace archive {

class Win32UnZipLibrary : public UnZipLibrary {
 public:
  explicit Win32UnZipLibrary(const std::string& utf8Path);
  ~Win32UnZipLibrary() override;
  Win32UnZipLibrary(const Win32UnZipLibrary&) = delete;
  Win32UnZipLibrary& operator=(const Win32UnZipLibrary&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // Whether extraction can call it: UnZipW or UnZip.
  bool hasUnZip() const;

  std::int32_t UnZip(WindowHandle hwnd, const std::string& commandLine, std::string& buffer) override;
  std::uint16_t UnZipGetVersion() override;
  std::int32_t UnZipGetRunning() override;
  std::int32_t UnZipGetBackGroundMode() override;
  std::int32_t UnZipSetBackGroundMode(std::int32_t mode) override;
  std::int32_t UnZipGetCursorMode() override;
  std::int32_t UnZipSetCursorMode(std::int32_t mode) override;
  std::int32_t UnZipCheckArchive(const std::string& archive, std::int32_t mode) override;
  std::int32_t UnZipConfigDialog(WindowHandle hwnd, std::string& buffer, std::int32_t mode) override;
  ArchiveHandle UnZipOpenArchive(WindowHandle hwnd, const std::string& archive, std::uint32_t mode) override;
  std::int32_t UnZipFindFirst(ArchiveHandle handle, const std::string& pattern, FindRecord& found) override;
  std::int32_t UnZipFindNext(ArchiveHandle handle, FindRecord& found) override;
  std::int32_t UnZipCloseArchive(ArchiveHandle handle) override;
  std::string ansiToUtf8(std::string_view ansi) const override;

 private:
  template <class Function>
  Function function(const char* name) const;

  HMODULE module_;
};

// The message box of cUnZip, owned by the given window.
class MessageBoxNotices : public UnZipNotices {
 public:
  explicit MessageBoxNotices(HWND owner) : owner_(owner) {}
  void exclamation(const std::string& caption, const std::string& text) override;

 private:
  HWND owner_;
};

}  // namespace archive

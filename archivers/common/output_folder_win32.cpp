#include <windows.h>

#include <atomic>
#include <string_view>

#include "output_folder.h"

#include "common/wide.h"

namespace archiver::detail {
namespace {

std::string systemReason(const char* what) { return std::string(what) + ": error " + std::to_string(GetLastError()); }

FileIdentity identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE) return {};
  const bool ok = GetFileInformationByHandle(handle, &info) != 0;
  CloseHandle(handle);
  if (!ok) return {};
  return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

// Opens the entry itself, not what a reparse point leads to.
HANDLE openEntry(const std::wstring& path, DWORD flags) {
  return CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                     FILE_FLAG_BACKUP_SEMANTICS | flags, nullptr);
}

FILETIME fileTimeOf(std::int64_t unixSeconds) {
  const std::uint64_t ticks = static_cast<std::uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

struct EntryInfo {
  DWORD attributes = INVALID_FILE_ATTRIBUTES;
  DWORD reparseTag = 0;

  bool missing() const { return attributes == INVALID_FILE_ATTRIBUTES; }
  bool leadsElsewhere() const { return !missing() && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && isNameSurrogate(reparseTag); }
  bool folder() const { return !missing() && (attributes & FILE_ATTRIBUTE_DIRECTORY); }
};

// The entry itself, with the tag of its reparse point when it has one.
EntryInfo entryInfo(const std::wstring& path) {
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(path.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {};
  FindClose(search);
  return {found.dwFileAttributes, (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) ? found.dwReserved0 : 0};
}

class Win32TempFile : public TempFile {
 public:
  Win32TempFile(std::wstring folder, std::wstring name, HANDLE file)
      : folder_(std::move(folder)), name_(std::move(name)), file_(file) {}
  ~Win32TempFile() override {
    if (file_ != INVALID_HANDLE_VALUE) CloseHandle(file_);
    if (!committed_) DeleteFileW((folder_ + name_).c_str());
  }

  bool write(const std::uint8_t* data, std::size_t size) override {
    while (size > 0) {
      const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
      DWORD written = 0;
      if (!WriteFile(file_, data, chunk, &written, nullptr) || written == 0) return false;
      data += written;
      size -= written;
    }
    return true;
  }

  bool commit(const std::string& name, std::int64_t mtime, bool readOnly, std::string& reason) override {
    const FILETIME time = fileTimeOf(mtime);
    if (!SetFileTime(file_, nullptr, &time, &time)) return (reason = systemReason("SetFileTime"), false);
    CloseHandle(file_);
    file_ = INVALID_HANDLE_VALUE;
    const std::wstring target = folder_ + text::widen(name);
    const DWORD existing = GetFileAttributesW(target.c_str());
    if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_READONLY))
      SetFileAttributesW(target.c_str(), existing & ~FILE_ATTRIBUTE_READONLY);
    if (!MoveFileExW((folder_ + name_).c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING))
      return (reason = systemReason("MoveFileExW"), false);
    committed_ = true;
    if (readOnly) SetFileAttributesW(target.c_str(), FILE_ATTRIBUTE_READONLY);
    return true;
  }

 private:
  std::wstring folder_;  // ends in a backslash
  std::wstring name_;
  HANDLE file_;
  bool committed_ = false;
};

class Win32Folder : public OutputFolder {
 public:
  explicit Win32Folder(std::wstring path) : path_(std::move(path)) {}

  std::unique_ptr<OutputFolder> child(const std::string& name, std::string& reason) override {
    const std::wstring path = path_ + text::widen(name);
    if (entryInfo(path).missing() && !CreateDirectoryW(path.c_str(), nullptr))
      return (reason = systemReason("CreateDirectoryW"), nullptr);
    const EntryInfo entry = entryInfo(path);
    if (entry.leadsElsewhere()) return (reason = "リンクを経由します (path goes through a link or junction)", nullptr);
    if (!entry.folder()) return (reason = "フォルダではありません (not a folder)", nullptr);
    return std::make_unique<Win32Folder>(path + L"\\");
  }

  EntryKind kind(const std::string& name) const override {
    const EntryInfo entry = entryInfo(path_ + text::widen(name));
    if (entry.missing()) return EntryKind::Missing;
    if (entry.leadsElsewhere()) return EntryKind::Link;
    return entry.folder() ? EntryKind::Folder : EntryKind::File;
  }

  bool holds(const std::string& name, const FileIdentity& identity) const override {
    const FileIdentity entry = identityOfHandle(openEntry(path_ + text::widen(name), FILE_FLAG_OPEN_REPARSE_POINT));
    return identity.known && entry.known && entry.device == identity.device && entry.file == identity.file;
  }

  bool setTime(const std::string& name, std::int64_t mtime) override {
    const HANDLE entry = CreateFileW((path_ + text::widen(name)).c_str(), FILE_WRITE_ATTRIBUTES,
                                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (entry == INVALID_HANDLE_VALUE) return false;
    const FILETIME time = fileTimeOf(mtime);
    const bool ok = SetFileTime(entry, nullptr, &time, &time) != 0;
    CloseHandle(entry);
    return ok;
  }

  bool removeEmptyFolder(const std::string& name) override {
    return RemoveDirectoryW((path_ + text::widen(name)).c_str()) != 0;
  }

  // A temporary file of a running extraction is open without sharing and cannot be deleted;
  // one left by a killed run can.
  void removeStaleTemps() override {
    WIN32_FIND_DATAW found;
    const std::wstring pattern = path_ + text::widen(kTempPrefix) + L"*" + text::widen(kTempSuffix);
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      const bool file = !(found.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT));
      if (file && std::wstring_view(found.cFileName).ends_with(text::widen(kTempSuffix)))
        DeleteFileW((path_ + found.cFileName).c_str());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  std::unique_ptr<TempFile> createTemp(std::string& reason) override {
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::wstring name = text::widen(kTempPrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(counter++) + text::widen(kTempSuffix);
      const HANDLE file = CreateFileW((path_ + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
      if (file != INVALID_HANDLE_VALUE) return std::make_unique<Win32TempFile>(path_, name, file);
      if (GetLastError() != ERROR_FILE_EXISTS) break;
    }
    reason = systemReason("CreateFileW");
    return nullptr;
  }

 private:
  std::wstring path_;  // ends in a backslash
};

}  // namespace

FileIdentity identityOf(const std::string& utf8Path) { return identityOfHandle(openEntry(text::widen(utf8Path), 0)); }

std::unique_ptr<OutputFolder> openOutputRoot(const std::string& utf8Path, std::string& reason) {
  std::wstring path = text::widen(utf8Path);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  // Create each missing parent, from the top.
  for (std::size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
    return (reason = "展開先フォルダを作れません (cannot create the destination folder)", nullptr);
  return std::make_unique<Win32Folder>(path + L"\\");
}

}  // namespace archiver::detail

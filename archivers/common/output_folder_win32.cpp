// Every entry is opened relative to the handle of the folder above it, never by
// its full name again: a folder swapped for a junction after the check cannot
// redirect a write. Nothing opened follows a reparse point.
#include <windows.h>
#include <winternl.h>

#include <atomic>
#include <cstdio>
#include <string_view>
#include <utility>
#include <vector>

#include "output_folder.h"

#include "base/wide.h"

namespace archiver::detail {
namespace {

// The NT status codes that openAt reports and callers test for: a missing name, a missing path, a
// name already taken, and a full disk.
constexpr NTSTATUS kNameNotFound = static_cast<NTSTATUS>(0xC0000034);
constexpr NTSTATUS kPathNotFound = static_cast<NTSTATUS>(0xC000003A);
constexpr NTSTATUS kNameCollision = static_cast<NTSTATUS>(0xC0000035);
constexpr NTSTATUS kDiskFullStatus = static_cast<NTSTATUS>(0xC000007F);
// The default share mode for openAt. writeNew and createTemp pass 0 instead, so nobody else can
// open what they create.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Reads GetLastError, so it must run right after the failed call and before any other Win32 call.
// Either disk-full code becomes the shared kDiskFull text, so a full disk reads the same whatever
// call failed.
std::string systemReason(const char* what) {
  const DWORD error = GetLastError();
  if (error == ERROR_DISK_FULL || error == ERROR_HANDLE_DISK_FULL) return kDiskFull;
  return std::string(what) + ": error " + std::to_string(error);
}

// Formats the status as eight hex digits; a failed create that collided gives "NtCreateFile:
// status 0xC0000035". kDiskFullStatus becomes kDiskFull, as in systemReason.
std::string statusReason(const char* what, NTSTATUS status) {
  if (status == kDiskFullStatus) return kDiskFull;
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(status));
  return std::string(what) + ": status 0x" + code;
}

// Owns one handle and closes it when destroyed. Both INVALID_HANDLE_VALUE and null count as no
// handle, so a failed open passed in is never closed.
class Handle {
 public:
  explicit Handle(HANDLE handle = INVALID_HANDLE_VALUE) : handle_(handle) {}
  ~Handle() {
    if (valid()) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  // Gives up ownership; the caller must close the returned handle, and the destructor does nothing
  // afterwards.
  HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  bool valid() const { return handle_ != INVALID_HANDLE_VALUE && handle_ != nullptr; }

 private:
  HANDLE handle_;
};

// The handle is INVALID_HANDLE_VALUE when the open failed, and status then tells why, so callers
// can tell a missing entry from other failures.
struct Opened {
  HANDLE handle = INVALID_HANDLE_VALUE;
  NTSTATUS status = 0;
};

// Opens name inside the folder, the entry itself even when it is a reparse point.
Opened openAt(HANDLE folder, const std::wstring& name, ACCESS_MASK access, ULONG disposition, ULONG options,
              ULONG share = kShareAll) {
  // UNICODE_STRING lengths are in bytes and need no terminator.
  UNICODE_STRING text;
  text.Buffer = const_cast<PWSTR>(name.c_str());
  text.Length = static_cast<USHORT>(name.size() * sizeof(wchar_t));
  text.MaximumLength = text.Length;
  OBJECT_ATTRIBUTES attributes;
  InitializeObjectAttributes(&attributes, &text, OBJ_CASE_INSENSITIVE, folder, nullptr);
  IO_STATUS_BLOCK io{};
  HANDLE handle = nullptr;
  // SYNCHRONIZE is added because FILE_SYNCHRONOUS_IO_NONALERT needs it. The folder handle is the
  // root the name is resolved from, so no full path is parsed again.
  const NTSTATUS status = NtCreateFile(&handle, access | SYNCHRONIZE, &attributes, &io, nullptr, FILE_ATTRIBUTE_NORMAL, share,
                                       disposition, options | FILE_OPEN_REPARSE_POINT | FILE_SYNCHRONOUS_IO_NONALERT, nullptr, 0);
  // A negative NTSTATUS is a failure, and NtCreateFile's null is turned into INVALID_HANDLE_VALUE
  // so that callers test a single value.
  return {status >= 0 ? handle : INVALID_HANDLE_VALUE, status};
}

struct EntryInfo {
  DWORD attributes = 0;
  DWORD reparseTag = 0;
  // Only a reparse point whose tag isNameSurrogate accepts counts as leading elsewhere. Other
  // reparse points are treated as ordinary entries.
  bool leadsElsewhere() const { return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) && isNameSurrogate(reparseTag); }
  bool folder() const { return attributes & FILE_ATTRIBUTE_DIRECTORY; }
};

// A single query returns both the attributes and the reparse tag. On failure info is left
// untouched and false is returned.
bool entryInfo(HANDLE entry, EntryInfo& info) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!GetFileInformationByHandleEx(entry, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  info = {tag.FileAttributes, tag.ReparseTag};
  return true;
}

// Identity is the volume serial plus the 64-bit file index; high 1 and low 5 give 0x100000005. A
// bad handle or a failed query returns a default identity, whose known flag callers check.
FileIdentity identityOfHandle(HANDLE handle) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (handle == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(handle, &info)) return {};
  return {info.dwVolumeSerialNumber, (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow, true};
}

FILETIME fileTimeOf(std::int64_t unixSeconds) {
  // Shifts Unix seconds to the FILETIME epoch, then counts 100 ns ticks; mtime 0 gives
  // 116444736000000000 ticks, split into low and high DWORDs.
  const std::uint64_t ticks = static_cast<std::uint64_t>(unixSeconds + 11644473600LL) * 10000000ULL;
  return {static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
}

std::int64_t unixSecondsOf(LARGE_INTEGER fileTime) {
  // The reverse of fileTimeOf. Integer division drops the sub-second part.
  return fileTime.QuadPart / 10000000 - 11644473600LL;
}

// Reads the current basic info, then writes only the attributes back. Zero times tell
// SetFileInformationByHandle to leave them unchanged. Zero attributes are not accepted, so NORMAL
// stands in for them.
bool setAttributes(HANDLE entry, DWORD attributes) {
  FILE_BASIC_INFO basic{};
  if (!GetFileInformationByHandleEx(entry, FileBasicInfo, &basic, sizeof basic)) return false;
  basic.FileAttributes = attributes ? attributes : FILE_ATTRIBUTE_NORMAL;
  basic.CreationTime.QuadPart = basic.LastAccessTime.QuadPart = basic.LastWriteTime.QuadPart = basic.ChangeTime.QuadPart = 0;
  return SetFileInformationByHandle(entry, FileBasicInfo, &basic, sizeof basic) != 0;
}

// The entry is removed when its last handle closes, so the handle must have been opened with
// DELETE access. Every caller here does this.
bool markForDeletion(HANDLE entry) {
  FILE_DISPOSITION_INFO disposition{TRUE};
  return SetFileInformationByHandle(entry, FileDispositionInfo, &disposition, sizeof disposition) != 0;
}

// Renames the open file to name inside the folder, replacing what is there when asked.
bool renameInto(HANDLE file, HANDLE folder, const std::wstring& name, bool replace) {
  // FILE_RENAME_INFO already holds one wchar of FileName, so this buffer has room for the name
  // with no terminator. FileNameLength gives the name's length.
  std::vector<std::uint8_t> buffer(sizeof(FILE_RENAME_INFO) + name.size() * sizeof(wchar_t));
  auto* info = reinterpret_cast<FILE_RENAME_INFO*>(buffer.data());
  // When false, the rename fails if the name is already taken.
  info->ReplaceIfExists = replace;
  info->RootDirectory = folder;
  info->FileNameLength = static_cast<DWORD>(name.size() * sizeof(wchar_t));
  std::copy(name.begin(), name.end(), info->FileName);
  // The NT call itself: the Win32 one takes the name for a full path and ignores the folder.
  IO_STATUS_BLOCK io{};
  return NtSetInformationFile(file, &io, info, static_cast<ULONG>(buffer.size()), FileRenameInformation) >= 0;
}

bool writeAll(HANDLE file, const std::uint8_t* data, std::size_t size) {
  while (size > 0) {
    // WriteFile takes a DWORD count, so large buffers go in 1 GiB pieces. A write that reports 0
    // bytes ends the loop with failure rather than spinning forever.
    const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
    DWORD written = 0;
    if (!WriteFile(file, data, chunk, &written, nullptr) || written == 0) return false;
    data += written;
    size -= written;
  }
  return true;
}

// Win32TempFile::commit needs the folder handle, but Win32Folder is defined below it.
HANDLE handleOf(OutputFolder& folder);

// Open without sharing: no other run can take it for a stale one and delete it.
class Win32TempFile : public TempFile {
 public:
  explicit Win32TempFile(HANDLE file) : file_(file) {}
  // A file never committed is deleted when file_ closes. This covers a failed commit and a dropped
  // TempFile.
  ~Win32TempFile() override {
    if (!committed_) markForDeletion(file_.get());
  }
  Win32TempFile(const Win32TempFile&) = delete;
  Win32TempFile& operator=(const Win32TempFile&) = delete;

  bool write(const std::uint8_t* data, std::size_t size, std::string& reason) override {
    // The comma expression stores the reason and then yields false.
    return writeAll(file_.get(), data, size) || (reason = systemReason("WriteFile"), false);
  }

  bool commit(OutputFolder& folder, const std::string& name, std::int64_t mtime, bool readOnly, bool replace,
              std::string& reason) override {
    const FILETIME time = fileTimeOf(mtime);
    // The time is set before the rename, so the file is never visible under its final name without
    // its time.
    if (!SetFileTime(file_.get(), nullptr, &time, &time)) return (reason = systemReason("SetFileTime"), false);
    const std::wstring target = text::widen(name);
    const HANDLE into = handleOf(folder);
    // clearReadOnly runs only when replacing, since otherwise an existing entry makes the rename
    // fail anyway.
    if (replace) clearReadOnly(into, target);
    // The rename is relative to the folder handle, so the file never leaves the folder that child
    // opened without following links.
    if (!renameInto(file_.get(), into, target, replace)) return (reason = "名前を付けられません (cannot rename)", false);
    committed_ = true;
    // Read-only is set after the rename and its failure is ignored: the member is already in place
    // and committed_ keeps the destructor from deleting it.
    if (readOnly) setAttributes(file_.get(), FILE_ATTRIBUTE_READONLY);
    CloseHandle(file_.release());  // the member is there for others now
    return true;
  }

 private:
  // A read-only file in the way cannot be replaced.
  static void clearReadOnly(HANDLE folder, const std::wstring& name) {
    // The existing entry is opened itself, never followed. Any failure is ignored and the rename
    // then decides.
    const Handle existing(openAt(folder, name, FILE_READ_ATTRIBUTES | FILE_WRITE_ATTRIBUTES, FILE_OPEN, 0).handle);
    EntryInfo info;
    if (existing.valid() && entryInfo(existing.get(), info) && (info.attributes & FILE_ATTRIBUTE_READONLY))
      setAttributes(existing.get(), info.attributes & ~FILE_ATTRIBUTE_READONLY);
  }

  Handle file_;
  bool committed_ = false;
};

// Every operation opens its entry relative to folder_, with no full path. path_ is used only by
// removeStaleTemps.
class Win32Folder : public OutputFolder {
 public:
  Win32Folder(HANDLE folder, std::wstring path) : folder_(folder), path_(std::move(path)) {}
  HANDLE handle() const { return folder_.get(); }

  std::unique_ptr<OutputFolder> child(const std::string& name, std::string& reason) override {
    const std::wstring wide = text::widen(name);
    const Opened opened =
        openAt(folder_.get(), wide, FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, FILE_OPEN_IF, FILE_DIRECTORY_FILE);
    Handle folder(opened.handle);
    if (!folder.valid()) {
      // The open failed, so the entry is inspected to report a plain file in the way more clearly
      // than a status code would.
      const Inspected entry = inspect(wide);
      if (entry.found && !entry.info.folder()) return (reason = "フォルダではありません (not a folder)", nullptr);
      return (reason = statusReason("NtCreateFile", opened.status), nullptr);
    }
    EntryInfo info;
    if (!entryInfo(folder.get(), info)) return (reason = systemReason("GetFileInformationByHandleEx"), nullptr);
    if (info.leadsElsewhere()) return (reason = "リンクを経由します (path goes through a link or junction)", nullptr);
    if (!info.folder()) return (reason = "フォルダではありません (not a folder)", nullptr);
    // The new folder takes ownership of the handle, and its path gets a trailing backslash for
    // listing.
    return std::make_unique<Win32Folder>(folder.release(), path_ + wide + L"\\");
  }

  EntryKind kind(const std::string& name) const override {
    const Inspected entry = inspect(text::widen(name));
    // Not found because the name or path is missing gives Missing. Any other failure, such as
    // denied access, gives Other.
    if (!entry.found) return entry.missing ? EntryKind::Missing : EntryKind::Other;
    if (entry.info.leadsElsewhere()) return EntryKind::Link;
    return entry.info.folder() ? EntryKind::Folder : EntryKind::File;
  }

  bool holds(const std::string& name, const FileIdentity& identity) const override {
    const Handle entry(openAt(folder_.get(), text::widen(name), FILE_READ_ATTRIBUTES, FILE_OPEN, 0).handle);
    const FileIdentity found = identityOfHandle(entry.get());
    // Two unknown identities never match, so a failed open gives false.
    return identity.known && found.known && found.device == identity.device && found.file == identity.file;
  }

  std::optional<FileFacts> facts(const std::string& name) const override {
    const Handle entry(openAt(folder_.get(), text::widen(name), FILE_READ_ATTRIBUTES, FILE_OPEN, 0).handle);
    FILE_BASIC_INFO basic{};
    FILE_STANDARD_INFO standard{};
    if (!entry.valid() || !GetFileInformationByHandleEx(entry.get(), FileBasicInfo, &basic, sizeof basic) ||
        !GetFileInformationByHandleEx(entry.get(), FileStandardInfo, &standard, sizeof standard))
      return std::nullopt;
    // The size is EndOfFile; the time is the last write time in Unix seconds.
    return FileFacts{static_cast<std::uint64_t>(standard.EndOfFile.QuadPart), unixSecondsOf(basic.LastWriteTime)};
  }

  bool setTime(const std::string& name, std::int64_t mtime) override {
    const Handle entry(openAt(folder_.get(), text::widen(name), FILE_WRITE_ATTRIBUTES, FILE_OPEN, 0).handle);
    const FILETIME time = fileTimeOf(mtime);
    return entry.valid() && SetFileTime(entry.get(), nullptr, &time, &time) != 0;
  }

  bool removeEmptyFolder(const std::string& name) override {
    // Marking a folder that is not empty for deletion fails, so only an empty one goes. It goes
    // when entry closes at the end of this call.
    const Handle entry(openAt(folder_.get(), text::widen(name), DELETE, FILE_OPEN, FILE_DIRECTORY_FILE).handle);
    return entry.valid() && markForDeletion(entry.get());
  }

  // A temporary file of a running extraction is open without sharing and cannot be
  // opened for deletion; one left by a killed run can.
  void removeStaleTemps() override {
    WIN32_FIND_DATAW found;
    const std::wstring suffix = text::widen(kTempSuffix);
    const std::wstring pattern = path_ + text::widen(kTempPrefix) + L"*" + suffix;
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return;
    do {
      // The suffix is checked again on the returned name before anything is opened for deletion.
      if (!std::wstring_view(found.cFileName).ends_with(suffix)) continue;
      // FILE_NON_DIRECTORY_FILE keeps a folder with a temp-like name from being opened.
      const Handle stale(openAt(folder_.get(), found.cFileName, DELETE, FILE_OPEN, FILE_NON_DIRECTORY_FILE).handle);
      if (stale.valid()) markForDeletion(stale.get());
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  bool writeNew(const std::string& name, std::span<const std::uint8_t> data, std::int64_t mtime, bool readOnly,
                std::string& reason) override {
    // FILE_CREATE fails if the name exists, so nothing is overwritten. Share 0 keeps others out
    // while the data is written.
    const Opened opened = openAt(folder_.get(), text::widen(name), GENERIC_WRITE | FILE_READ_ATTRIBUTES | DELETE, FILE_CREATE,
                                 FILE_NON_DIRECTORY_FILE, 0);
    if (opened.handle == INVALID_HANDLE_VALUE) return (reason = statusReason("NtCreateFile", opened.status), false);
    const Handle file(opened.handle);
    const FILETIME time = fileTimeOf(mtime);
    // Picks the first step that failed, in order: the data, then the time, then read-only when
    // asked. nullptr means all succeeded.
    const char* failed = !writeAll(file.get(), data.data(), data.size())                  ? "WriteFile"
                         : !SetFileTime(file.get(), nullptr, &time, &time)               ? "SetFileTime"
                         : readOnly && !setAttributes(file.get(), FILE_ATTRIBUTE_READONLY) ? "SetFileInformationByHandle"
                                                                                           : nullptr;
    if (!failed) return true;
    // Called before markForDeletion, so GetLastError still holds the failed step's error.
    reason = systemReason(failed);
    // The partial file goes when file closes on return.
    markForDeletion(file.get());
    return false;
  }

  std::unique_ptr<TempFile> createTemp(std::string& reason) override {
    // Shared by every folder in the process, so two folders never draw the same number. The
    // process id keeps other runs apart; pid 4120 and counter 7 give prefix, "4120-7", suffix.
    static std::atomic<unsigned> counter{0};
    NTSTATUS status = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
      const std::wstring name = text::widen(kTempPrefix) + std::to_wstring(GetCurrentProcessId()) + L"-" +
                                std::to_wstring(counter++) + text::widen(kTempSuffix);
      const Opened file =
          openAt(folder_.get(), name, GENERIC_WRITE | FILE_READ_ATTRIBUTES | DELETE, FILE_CREATE, FILE_NON_DIRECTORY_FILE, 0);
      if (file.handle != INVALID_HANDLE_VALUE) return std::make_unique<Win32TempFile>(file.handle);
      status = file.status;
      // Only a collision is retried, with the next number. Any other status stops at once. If all
      // 100 attempts collide, the collision status is reported.
      if (status != kNameCollision) break;
    }
    reason = statusReason("NtCreateFile", status);
    return nullptr;
  }

 private:
  struct Inspected {
    bool found = false;
    bool missing = false;
    EntryInfo info;
  };

  // found needs both the open and the query to succeed. missing is set only for the two not-found
  // statuses, so kind can tell absence from a failure.
  Inspected inspect(const std::wstring& name) const {
    const Opened opened = openAt(folder_.get(), name, FILE_READ_ATTRIBUTES, FILE_OPEN, 0);
    const Handle entry(opened.handle);
    Inspected result;
    result.missing = opened.status == kNameNotFound || opened.status == kPathNotFound;
    result.found = entry.valid() && entryInfo(entry.get(), result.info);
    return result;
  }

  // Owned handle; every entry below this folder is opened relative to it.
  Handle folder_;
  std::wstring path_;  // ends in a backslash; only to list the folder
};

// The folder must be a Win32Folder; openOutputRoot and child make only that kind.
HANDLE handleOf(OutputFolder& folder) { return static_cast<Win32Folder&>(folder).handle(); }

}  // namespace

FileIdentity identityOf(const std::string& utf8Path) {
  // Access 0 with backup semantics opens folders as well as files and follows links. A failed open
  // gives an unknown identity.
  const Handle entry(CreateFileW(text::widen(utf8Path).c_str(), 0, kShareAll, nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
  return identityOfHandle(entry.get());
}

// Slashes become backslashes and trailing backslashes are dropped; "C:/out/a/" becomes "C:\out\a".
// Then CreateDirectoryW runs on "C:", "C:\out" and "C:\out\a".
std::unique_ptr<OutputFolder> openOutputRoot(const std::string& utf8Path, std::string& reason) {
  std::wstring path = text::widen(utf8Path);
  for (auto& c : path)
    if (c == L'/') c = L'\\';
  while (!path.empty() && path.back() == L'\\') path.pop_back();
  // Create each missing parent, from the top; the user chose this folder, links on the way included.
  for (std::size_t i = 1; i <= path.size(); ++i)
    if (i == path.size() || path[i] == L'\\') CreateDirectoryW(path.substr(0, i).c_str(), nullptr);
  // CreateDirectoryW failures are ignored, since most prefixes already exist. This open and the
  // directory check decide whether the root is usable.
  const HANDLE folder = CreateFileW(path.c_str(), FILE_LIST_DIRECTORY | FILE_TRAVERSE | FILE_READ_ATTRIBUTES, kShareAll, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  BY_HANDLE_FILE_INFORMATION info{};
  if (folder == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(folder, &info) ||
      !(info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
    if (folder != INVALID_HANDLE_VALUE) CloseHandle(folder);
    return (reason = "展開先フォルダを作れません (cannot create the destination folder)", nullptr);
  }
  // The path gets one trailing backslash again for listing, and the new folder owns the handle.
  return std::make_unique<Win32Folder>(folder, path + L"\\");
}

}  // namespace archiver::detail

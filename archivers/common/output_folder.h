#pragma once
// The platform layer under Destination: folders opened one component at a
// time, so that no symbolic link or junction is ever followed.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "extract_types.h"

namespace archiver::detail {

enum class EntryKind { Missing, File, Folder, Link, Other };

// Tells whether two names are the same file (device and file number).
struct FileIdentity {
  std::uint64_t device = 0;
  std::uint64_t file = 0;
  bool known = false;
};

FileIdentity identityOf(const std::string& utf8Path);

class OutputFolder;

// Why a write, a creation or a close failed when the disk had no room left: told apart
// from other failures, since the user can do something about it.
inline constexpr const char* kDiskFull = "ディスクがいっぱいです (disk full)";

// A temporary file that becomes a real one only when committed; removed otherwise.
class TempFile {
 public:
  virtual ~TempFile() = default;
  virtual bool write(const std::uint8_t* data, std::size_t size, std::string& reason) = 0;
  // Moves it to name in folder (on the same volume). mtime in seconds since 1970 (UTC);
  // replace: a file under the name may be replaced, otherwise one that is there stays
  // and the commit fails.
  virtual bool commit(OutputFolder& folder, const std::string& name, std::int64_t mtime, bool readOnly, bool replace,
                      std::string& reason) = 0;
};

class OutputFolder {
 public:
  virtual ~OutputFolder() = default;
  // Opens the named subfolder, creating it when missing; refuses links.
  virtual std::unique_ptr<OutputFolder> child(const std::string& name, std::string& reason) = 0;
  virtual EntryKind kind(const std::string& name) const = 0;
  // Whether the entry itself (not what a link points to) is that file.
  virtual bool holds(const std::string& name, const FileIdentity& identity) const = 0;
  virtual std::unique_ptr<TempFile> createTemp(std::string& reason) = 0;
  // Writes a whole file under a name that must not exist yet, with its modification time
  // (seconds since 1970, UTC) and read-only flag; on failure nothing is left under the name.
  virtual bool writeNew(const std::string& name, std::span<const std::uint8_t> data, std::int64_t mtime, bool readOnly,
                        std::string& reason) = 0;
  // Size and modification time of the entry itself; nothing when it cannot be read.
  virtual std::optional<FileFacts> facts(const std::string& name) const = 0;
  // Sets the modification time of the entry itself; mtime in seconds since 1970 (UTC).
  virtual bool setTime(const std::string& name, std::int64_t mtime) = 0;
  // Removes the named folder when it is empty.
  virtual bool removeEmptyFolder(const std::string& name) = 0;
  // Removes temporary files of ours that no running extraction holds: left by one that was killed.
  virtual void removeStaleTemps() = 0;
};

// Whether a reparse point of this tag stands for another name, as junctions and
// symbolic links do; those are never followed. Other reparse points, such as
// cloud-file placeholders, hold their own data and pass as files and folders.
inline bool isNameSurrogate(std::uint32_t reparseTag) { return (reparseTag & 0x20000000u) != 0; }

// Temporary files are named with this prefix and suffix, and nothing else is.
inline constexpr const char* kTempPrefix = ".tarvolin-";
inline constexpr const char* kTempSuffix = ".part";

// Opens the destination folder, creating it and its parents when missing.
std::unique_ptr<OutputFolder> openOutputRoot(const std::string& utf8Path, std::string& reason);

}  // namespace archiver::detail

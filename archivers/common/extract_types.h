#pragma once
// What an archive engine tells its caller: questions to the user, progress and
// the outcome of every member.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "block_memory.h"

namespace archiver {

enum class OverwriteAnswer { Overwrite, OverwriteAll, Skip, SkipAll, KeepBoth, Cancel };

// What a user compares before replacing a file: its size and modification time.
struct FileFacts {
  std::uint64_t size = 0;
  std::int64_t mtime = 0;  // seconds since 1970, UTC
};

struct OverwriteQuestion {
  std::string path;  // UTF-8, as the archive names the member
  std::optional<FileFacts> onDisk;  // unknown when the file could not be read
  FileFacts inArchive;
};
enum class PasswordAnswer { Given, Skip, Cancel };

class ExtractCallbacks {
 public:
  virtual ~ExtractCallbacks() = default;
  // Asked before an existing file is replaced. The default replaces it.
  virtual OverwriteAnswer askOverwrite(const OverwriteQuestion& question);
  // Returns false to cancel the extraction.
  virtual bool progress(const std::string& member, std::uint64_t done, std::uint64_t total);
  // Asked for the password of an encrypted member; wrong: the last one given did not
  // fit. Given puts the password (UTF-8) in password. The default gives none (Skip).
  virtual PasswordAnswer askPassword(const std::string& member, bool wrong, std::string& password);
  // How many threads may decode members at once; 0 (the default): one per processor.
  virtual unsigned threads();
};

enum class MemberStatus { Ok, Skipped, CrcMismatch, Truncated, Corrupt, UnsupportedMethod, Encrypted, UnsafeName, WriteFailed };

// A short Japanese/English text for a status.
const char* statusText(MemberStatus status);

struct MemberOutcome {
  std::string name;
  MemberStatus status = MemberStatus::Ok;
  std::string reason;
};

// What stopped a whole archive, when something did.
enum class ArchiveFailure { None, CannotOpen, NotArchive, Damaged, Destination, Output };

struct ExtractReport {
  std::vector<MemberOutcome, ListAllocator<MemberOutcome>> members;
  bool cancelled = false;
  // Archive-wide failure (unreadable archive, destination not usable).
  std::string failure;
  ArchiveFailure failureKind = ArchiveFailure::None;

  void fail(ArchiveFailure kind, std::string text) {
    failureKind = kind;
    failure = std::move(text);
  }

  // True when nothing failed: every member came out or was skipped by the user.
  bool ok() const;
  // One line per member that did not come out, or one line saying all is well.
  std::string summary() const;
};

struct ListedMember {
  std::string name;
  std::uint64_t size = 0;
  std::uint64_t packedSize = 0;
  std::string method;
  std::uint32_t crc = 0;
  std::int64_t mtime = 0;
  bool isDirectory = false;
  bool readOnly = false;
};

// Where decoded bytes go: a member file, standard output, a checksum.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  virtual bool write(const std::uint8_t* data, std::size_t size) = 0;
};

}  // namespace archiver

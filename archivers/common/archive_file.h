#pragma once
// An archive opened for reading, shared by both engines: positioned reads for
// member data, and the whole file mapped for a format that parses its
// directory in place. Positioned reads into the reader's own buffer beat
// walking a large mapping, whose every page costs a fault and a TLB miss.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace archiver {

class ArchiveFile {
 public:
  virtual ~ArchiveFile() = default;
  virtual std::uint64_t size() const = 0;
  // Returns the number of bytes read: fewer than size only at the end of the file or on an error.
  virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) = 0;
  // The whole file, mapped read-only on the first call; nothing when it cannot be mapped.
  virtual std::optional<std::span<const std::uint8_t>> mapped() = 0;
};

// nullptr when the path cannot be opened or is not a file; reason says why.
std::unique_ptr<ArchiveFile> openArchiveFile(const std::string& utf8Path, std::string& reason);

// An archive already in memory; the bytes must outlive the file.
std::unique_ptr<ArchiveFile> memoryArchiveFile(std::span<const std::uint8_t> bytes);

namespace detail {
// Serves small reads from one block read ahead, so that a run of small members
// and their headers costs one system call per block instead of several each.
// Large reads go straight through.
std::unique_ptr<ArchiveFile> withReadAhead(std::unique_ptr<ArchiveFile> file);
}  // namespace detail

}  // namespace archiver

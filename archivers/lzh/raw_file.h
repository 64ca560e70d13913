#pragma once
// An archive file opened for reading at given offsets.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

namespace lzh {

class RawFile {
 public:
  virtual ~RawFile() = default;
  virtual std::uint64_t size() const = 0;
  // Returns the number of bytes read: fewer than size only at the end of the file or on an error.
  virtual std::size_t readAt(std::uint64_t offset, std::uint8_t* out, std::size_t size) = 0;
};

// nullptr when the file cannot be opened; reason says why.
std::unique_ptr<RawFile> openRawFile(const std::string& utf8Path, std::string& reason);

// An archive already in memory; the bytes must outlive the file.
std::unique_ptr<RawFile> memoryFile(std::span<const std::uint8_t> bytes);

}  // namespace lzh

#pragma once
// MacLHA stores each file as MacBinary: a 128-byte header, the data fork and
// the resource fork, each padded to 128 bytes. On extraction only one fork is
// wanted; anything that is not plainly such a file passes through unchanged.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "common/extract_types.h"

namespace lzh {

inline constexpr std::size_t kMacBinaryHeader = 128;

// Where the fork to write lies in the member's content.
struct ForkRange {
  std::uint64_t offset = 0;
  std::uint64_t length = 0;
};

// The fork to keep, when header is a MacBinary header that is valid in every
// field, describes exactly memberSize bytes and names the file name (UTF-8)
// with a time within a day of mtime (seconds since 1970; the Mac's time is local).
std::optional<ForkRange> macBinaryFork(const std::uint8_t* header, std::uint64_t memberSize, std::string_view name,
                                       std::int64_t mtime);

// Writes to target either the fork macBinaryFork finds or, failing that, everything.
class MacBinarySink : public archiver::ByteSink {
 public:
  MacBinarySink(archiver::ByteSink& target, std::uint64_t memberSize, std::string name, std::int64_t mtime)
      : target_(target), memberSize_(memberSize), name_(std::move(name)), mtime_(mtime) {}

  bool write(const std::uint8_t* data, std::size_t size) override;
  // Hands on what a member shorter than a header left waiting.
  bool finish();

 private:
  bool decide();
  bool pass(const std::uint8_t* data, std::size_t size);

  archiver::ByteSink& target_;
  std::uint64_t memberSize_;
  std::string name_;
  std::int64_t mtime_;
  std::uint8_t header_[kMacBinaryHeader] = {};
  std::uint64_t seen_ = 0;  // bytes of content received
  bool decided_ = false;
  std::optional<ForkRange> fork_;
};

}  // namespace lzh

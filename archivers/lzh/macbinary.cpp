/*
 * Recognises MacBinary-wrapped members and, through MacBinarySink, passes on only one fork of
 * them. macBinaryFork accepts a header only when every field checks out, the fork lengths account
 * for exactly the member's size, and the stored name and time match the member's own.
 * MacBinarySink holds back the first 128 bytes and decides once. It then writes either the kept
 * fork's slice of each later chunk or, when no fork is found, the held header followed by
 * everything. finish must follow the last write so that a member shorter than a header is still
 * decided.
 */
#include "macbinary.h"

#include <algorithm>

#include "common/name_decode.h"

namespace lzh {
namespace {

constexpr std::int64_t kMacEpochOffset = 2082844800;  // 1904-01-01 to 1970-01-01 in seconds
constexpr std::int64_t kDay = 24 * 60 * 60;
constexpr std::uint8_t kMacBinary2 = 129, kMacBinary3 = 130;

// Reads count bytes as a big-endian number; bytes 01 02 give 0x0102.
std::uint64_t big(const std::uint8_t* bytes, unsigned count) {
  std::uint64_t value = 0;
  for (unsigned i = 0; i < count; ++i) value = (value << 8) | bytes[i];
  return value;
}

// Rounds up to a multiple of 128: 0 stays 0, 1 gives 128, 129 gives 256.
std::uint64_t padded(std::uint64_t length) { return (length + 127) / 128 * 128; }

// The CRC of MacBinary II: polynomial 0x1021, most significant bit first, initial value 0.
std::uint16_t crcXmodem(const std::uint8_t* data, std::size_t size) {
  std::uint16_t crc = 0;
  for (std::size_t i = 0; i < size; ++i) {
    crc = static_cast<std::uint16_t>(crc ^ (data[i] << 8));
    for (int bit = 0; bit < 8; ++bit) crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Byte 123 must be 129, byte 122 must be 129 or 130, the name must be 1 to 63 bytes, the CRC of
// the first 124 bytes must match, and both fork lengths must stay below 2^31.
bool fieldsValid(const std::uint8_t* h) {
  const unsigned nameLength = h[1];
  const bool zeros = h[0] == 0 && h[74] == 0 && h[82] == 0;
  const bool version = (h[122] == kMacBinary2 || h[122] == kMacBinary3) && h[123] == kMacBinary2;
  const bool signature = h[122] != kMacBinary3 || big(h + 102, 4) == 0x6D42494E;  // "mBIN"
  return zeros && version && signature && nameLength >= 1 && nameLength <= 63 &&
         crcXmodem(h, 124) == big(h + 124, 2) && big(h + 83, 4) < 0x80000000u && big(h + 87, 4) < 0x80000000u;
}

}  // namespace

std::optional<ForkRange> macBinaryFork(const std::uint8_t* h, std::uint64_t memberSize, std::string_view name,
                                       std::int64_t mtime) {
  if (memberSize < kMacBinaryHeader || !fieldsValid(h)) return std::nullopt;
  const std::uint64_t data = big(h + 83, 4), resource = big(h + 87, 4);
  const std::uint64_t dataAt = kMacBinaryHeader + padded(big(h + 120, 2));
  const std::uint64_t resourceAt = dataAt + padded(data);
  // The member ends with the last fork that has bytes, whose padding may be missing.
  const std::uint64_t lastAt = resource > 0 ? resourceAt : dataAt;
  const std::uint64_t lastLength = resource > 0 ? resource : data;
  // With a 200-byte data fork and no resource fork, lastAt is 128, so only members of 328 to 384
  // bytes are accepted.
  if (memberSize < lastAt + lastLength || memberSize > lastAt + padded(lastLength)) return std::nullopt;
  const std::string_view rawName(reinterpret_cast<const char*>(h + 2), h[1]);
  const std::size_t slash = name.rfind('/');
  // Compares only the last path component, since the header holds a bare file name; with no '/',
  // npos + 1 wraps to 0 and the whole name is compared.
  if (archiver::decodeName(rawName, archiver::NameEncoding::ShiftJis) != name.substr(slash + 1)) return std::nullopt;
  const std::int64_t macTime = static_cast<std::int64_t>(big(h + 95, 4)) - kMacEpochOffset;
  if (macTime < mtime - kDay || macTime > mtime + kDay) return std::nullopt;
  if (data > 0 || resource == 0) return ForkRange{dataAt, data};
  return ForkRange{resourceAt, resource};
}

bool MacBinarySink::write(const std::uint8_t* data, std::size_t size) {
  if (!decided_) {
    const std::size_t take = static_cast<std::size_t>(std::min<std::uint64_t>(size, kMacBinaryHeader - seen_));
    std::copy_n(data, take, header_ + seen_);
    seen_ += take;
    data += take;
    size -= take;
    if (seen_ < kMacBinaryHeader) return true;
    if (!decide()) return false;
  }
  return pass(data, size);
}

bool MacBinarySink::decide() {
  decided_ = true;
  fork_ = macBinaryFork(header_, memberSize_, name_, mtime_);
  return fork_ || target_.write(header_, static_cast<std::size_t>(seen_));
}

// The bytes at seen_ on that belong to what is written.
bool MacBinarySink::pass(const std::uint8_t* data, std::size_t size) {
  const std::uint64_t start = seen_;
  seen_ += size;
  if (!fork_) return size == 0 || target_.write(data, size);
  // Clips the chunk [start, seen_) to the fork; for a chunk at 256..512 and a fork at 128 of
  // length 200, it writes 72 bytes from data.
  const std::uint64_t from = std::max(start, fork_->offset);
  const std::uint64_t to = std::min(seen_, fork_->offset + fork_->length);
  if (from >= to) return true;
  return target_.write(data + (from - start), static_cast<std::size_t>(to - from));
}

// A member that is neither decided nor empty is decided on what arrived, with the unfilled part of
// header_ left zero.
bool MacBinarySink::finish() { return decided_ || seen_ == 0 || decide(); }

}  // namespace lzh

#pragma once
// Building LZH archives byte by byte, for inputs no archiver would write.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <zlib.h>

#include "common/crc16.h"
#include "common/extract_types.h"
#include "support/string_sink.h"

namespace lzh_test {

inline std::string le(std::uint64_t value, unsigned bytes) {
  std::string out;
  for (unsigned i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
  return out;
}

inline std::uint16_t crc16Of(const std::string& data) {
  return archiver::crc16Update(0, reinterpret_cast<const std::uint8_t*>(data.data()), data.size());
}

inline std::uint32_t crc32Of(const std::string& data) {
  return static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

struct Member {
  Member(std::string memberName, std::string memberContent) : name(std::move(memberName)), content(std::move(memberContent)) {}

  std::string name;            // raw bytes as the archive holds them
  std::string content;         // for -lh0-: the data; CRC and sizes follow from it
  std::string method = "-lh0-";
  std::optional<std::string> packed;            // other data than the content
  std::optional<std::uint64_t> originalSize;    // another size than the content's
  std::optional<std::uint16_t> crc;             // another CRC than the content's
  std::optional<std::uint16_t> unixMode;
  std::vector<std::pair<std::uint8_t, std::string>> extensions;  // further extended headers (level 2)
  std::uint32_t unixTime = 1'000'000'000;
  std::uint8_t dosAttribute = 0x20;  // level 0
  char os = 'U';                     // level 2

  const std::string& data() const { return packed ? *packed : content; }
  std::uint64_t size() const { return originalSize ? *originalSize : content.size(); }
  std::uint16_t checksum() const { return crc ? *crc : crc16Of(content); }
};

// A level 0 header: the name in the base header, the DOS time stamp 2010-01-01 00:00:00.
inline std::string level0(const Member& m) {
  std::string body = m.method + le(m.data().size(), 4) + le(m.size(), 4) + le(0x3C210000, 4) + static_cast<char>(m.dosAttribute) + '\x00' +
                     static_cast<char>(m.name.size()) + m.name + le(m.checksum(), 2);
  unsigned sum = 0;
  for (char c : body) sum += static_cast<unsigned char>(c);
  return static_cast<char>(body.size()) + std::string(1, static_cast<char>(sum & 0xFF)) + body + m.data();
}

// A level 2 header: the name and everything else in extended headers.
inline std::string level2(const Member& m) {
  std::vector<std::pair<std::uint8_t, std::string>> extensions = {{0x01, m.name}};
  if (m.unixMode) extensions.push_back({0x50, le(*m.unixMode, 2)});
  extensions.insert(extensions.end(), m.extensions.begin(), m.extensions.end());
  std::string chain;
  for (const auto& [type, data] : extensions) chain += le(data.size() + 3, 2) + static_cast<char>(type) + data;
  chain += le(0, 2);
  // chain starts with the first size; the base header's last field is that size
  const std::size_t total = 24 + chain.size();
  return le(total, 2) + m.method + le(m.data().size(), 4) + le(m.size(), 4) + le(m.unixTime, 4) + '\x20' + '\x02' +
         le(m.checksum(), 2) + m.os + chain + m.data();
}

inline std::string archive(const std::vector<std::string>& members) {
  std::string out;
  for (const auto& member : members) out += member;
  return out + '\0';
}

inline std::string fromHex(std::string_view hex) {
  std::string out;
  for (std::size_t at = 0; at + 1 < hex.size(); at += 2)
    out += static_cast<char>(std::stoi(std::string(hex.substr(at, 2)), nullptr, 16));
  return out;
}

// A level-2 member "loop.txt" whose 64-bit packed size, -56, takes the offset of
// whatever follows it back to its own header.
inline std::string wrapsToItself() {
  return fromHex(
      "38002d6c68302d0500000005000000000000602002d234550b00016c6f6f702e747874130042c8ffffffffffffff0500000000000000000068"
      "656c6c6f00");
}

// Most-significant-bit-first bits, as the LZH decoders read them.
class BitWriter {
 public:
  BitWriter& put(std::uint32_t value, unsigned bits) {
    for (unsigned i = bits; i-- > 0;) {
      current_ = static_cast<std::uint8_t>((current_ << 1) | ((value >> i) & 1));
      if (++used_ == 8) {
        bytes_ += static_cast<char>(current_);
        current_ = 0;
        used_ = 0;
      }
    }
    return *this;
  }
  std::string bytes() const {
    std::string out = bytes_;
    if (used_) out += static_cast<char>(current_ << (8 - used_));
    return out;
  }

 private:
  std::string bytes_;
  std::uint8_t current_ = 0;
  unsigned used_ = 0;
};

using testing_support::StringSink;

}  // namespace lzh_test

#include "member_name.h"

#include "common/name_decode.h"

namespace zip {
namespace {

constexpr std::uint8_t kUnixHost = 3;
constexpr std::uint8_t kMacHost = 19;

std::size_t utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF5) return 4;
  return 0;
}

// Well-formed UTF-8 holding at least one multi-byte character.
bool isMultiByteUtf8(std::string_view text) {
  bool multiByte = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t length = utf8Length(static_cast<unsigned char>(text[pos]));
    if (length == 0 || pos + length > text.size()) return false;
    for (std::size_t i = 1; i < length; ++i)
      if ((static_cast<unsigned char>(text[pos + i]) & 0xC0) != 0x80) return false;
    multiByte = multiByte || length > 1;
    pos += length;
  }
  return multiByte;
}

// Unix and OS X archivers store the file system's bytes, which are UTF-8, without
// saying so; Japanese Windows archivers store Shift_JIS, which is seldom valid UTF-8.
bool unflaggedUtf8(const Entry& entry) {
  return (entry.hostSystem == kUnixHost || entry.hostSystem == kMacHost) && isMultiByteUtf8(entry.rawName);
}

}  // namespace

std::string memberName(const Entry& entry) {
  using archiver::NameEncoding;
  if (entry.nameIsUtf8) return archiver::decodeName(entry.rawName, NameEncoding::Utf8);
  if (entry.utf8Name) return archiver::decodeName(*entry.utf8Name, NameEncoding::Utf8);
  if (unflaggedUtf8(entry)) return archiver::decodeName(entry.rawName, NameEncoding::Utf8);
  return archiver::decodeName(entry.rawName, NameEncoding::ShiftJis);
}

bool isFolder(const Entry& entry, const std::string& name) {
  if (!name.empty() && (name.back() == '/' || name.back() == '\\')) return true;
  return entry.directoryAttribute && entry.size == 0;
}

}  // namespace zip

#include "find_record.h"

#include <algorithm>
#include <cstring>

namespace unzip32 {
namespace {

constexpr std::size_t kNameOffset = 26;
constexpr std::size_t kNameBytes = 512;  // and its NUL
constexpr std::size_t kAttributeOffset = 542;
constexpr std::size_t kMethodOffset = 550;
constexpr std::size_t kTextBytes = 7;  // and its NUL

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

void put16(FindRecord& record, std::size_t offset, std::uint16_t value) {
  record[offset] = static_cast<std::uint8_t>(value);
  record[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(FindRecord& record, std::size_t offset, std::uint64_t value) {
  const auto clamped = static_cast<std::uint32_t>(std::min<std::uint64_t>(value, 0xFFFFFFFFu));
  for (int i = 0; i < 4; ++i) record[offset + i] = static_cast<std::uint8_t>(clamped >> (8 * i));
}

void putText(FindRecord& record, std::size_t offset, std::string_view text, std::size_t most) {
  const std::size_t length = std::min(text.size(), most);
  std::memcpy(record.data() + offset, text.data(), length);
}

// At most `most` bytes of text that end between two characters.
std::string_view wholeCharacters(std::string_view text, std::size_t most, LeadByteTest isLeadByte) {
  std::size_t length = 0;
  while (length < text.size()) {
    const std::size_t next = length + (isLeadByte(static_cast<std::uint8_t>(text[length])) ? 2 : 1);
    if (next > most || next > text.size()) break;
    length = next;
  }
  return text.substr(0, length);
}

// The method field holds seven bytes; cUnZip shows five of them.
std::string methodLabel(const std::string& method) {
  if (method == "Deflate64") return "Def64";
  if (method.starts_with("Method ")) return "M" + method.substr(7);  // "Method 300" as "M300"
  return method;
}

bool clampedBefore(const archiver::CivilTime& time) { return time.year < 1980; }
bool clampedAfter(const archiver::CivilTime& time) { return time.year > 2107; }

}  // namespace

bool matchesPattern(std::string_view name, std::string_view pattern) {
  if (pattern == "*.*" || pattern == "*") return true;
  // Iterative wildcard match: remember the last star to retry from.
  std::size_t n = 0, p = 0, starP = std::string_view::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || lower(pattern[p]) == lower(name[n]))) {
      ++n;
      ++p;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::uint16_t dosDate(const archiver::CivilTime& time) {
  if (clampedBefore(time)) return (1 << 5) | 1;
  if (clampedAfter(time)) return static_cast<std::uint16_t>((127 << 9) | (12 << 5) | 31);
  return static_cast<std::uint16_t>(((time.year - 1980) << 9) | (time.month << 5) | time.day);
}

std::uint16_t dosTime(const archiver::CivilTime& time) {
  if (clampedBefore(time)) return 0;
  if (clampedAfter(time)) return static_cast<std::uint16_t>((23 << 11) | (59 << 5) | 29);
  return static_cast<std::uint16_t>((time.hour << 11) | (time.minute << 5) | (time.second / 2));
}

FindRecord findRecord(const archiver::ListedMember& member, const archiver::CivilTime& localTime,
                      const std::string& ansiName, LeadByteTest isLeadByte) {
  FindRecord record{};
  put32(record, 0, member.size);
  put32(record, 4, member.packedSize);
  put32(record, 8, member.crc);
  put16(record, 20, archiver::ratioTenths(member.packedSize, member.size));
  put16(record, 22, dosDate(localTime));
  put16(record, 24, dosTime(localTime));
  putText(record, kNameOffset, wholeCharacters(ansiName, kNameBytes, isLeadByte), kNameBytes);
  putText(record, kAttributeOffset, archiver::attributeText(member), kTextBytes);
  putText(record, kMethodOffset, methodLabel(member.method), kTextBytes);
  return record;
}

}  // namespace unzip32

#include "archive/unzip_entry.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdio>
#include <vector>

namespace archive {
namespace {

std::string twoDigits(unsigned value) {
  char text[8];
  std::snprintf(text, sizeof text, "%02u", value % 100);
  return text;
}

std::uint16_t field16(const FindRecord& found, std::size_t offset) {
  return static_cast<std::uint16_t>(found[offset] | found[offset + 1] << 8);
}

std::uint32_t field32(const FindRecord& found, std::size_t offset) {
  return static_cast<std::uint32_t>(field16(found, offset)) | static_cast<std::uint32_t>(field16(found, offset + 2)) << 16;
}

// The text of a fixed-size field up to its first NUL.
std::string_view fieldText(const FindRecord& found, std::size_t offset, std::size_t size) {
  const auto* begin = reinterpret_cast<const char*>(found.data() + offset);
  return {begin, static_cast<std::size_t>(std::find(begin, begin + size, '\0') - begin)};
}

std::string lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string slashesToBackslashes(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

std::string_view trimBlanks(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

std::string ratioText(std::uint16_t tenths) {
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + "%";
}

std::string crcText(std::uint32_t crc) {
  char text[16];
  std::snprintf(text, sizeof text, "0000%X", crc);
  const std::string all = text;
  return all.substr(all.size() - 4);
}

std::vector<unsigned> dateParts(std::string_view stored) {
  std::vector<unsigned> parts;
  while (!stored.empty() && parts.size() < 4) {
    const std::size_t end = std::min(stored.find('-'), stored.find('/'));
    const std::string_view part = stored.substr(0, end);
    unsigned value = 0;
    const auto [rest, error] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (error != std::errc() || rest != part.data() + part.size() || part.empty()) return {};
    parts.push_back(value);
    stored = end == std::string_view::npos ? std::string_view() : stored.substr(end + 1);
  }
  return parts;
}

}  // namespace

std::string GetPathTail(std::string_view name) {
  // Dropping up to each "\" and then each ":" leaves what follows the last of either.
  const std::string path = slashesToBackslashes(name);
  const std::size_t last = path.find_last_of("\\:");
  return last == std::string::npos ? path : path.substr(last + 1);
}

std::string GetPathHead(std::string_view name) {
  const std::string path = slashesToBackslashes(name);
  const std::size_t last = path.rfind('\\');
  return last == std::string::npos ? std::string() : path.substr(0, last);
}

void splitName(std::string_view name, ArcEntry& entry) {
  if (name.find_first_of("/\\") == std::string_view::npos) {
    entry.FilePath = "\\";
    entry.FileName = std::string(name);
    return;
  }
  entry.FilePath = GetPathHead(name) + "\\";
  entry.FileName = GetPathTail(name);
}

std::string groupedNumber(std::uint32_t value) {
  if (value == 0) return {};
  std::string digits = std::to_string(value);
  for (std::size_t pos = digits.size(); pos > 3; pos -= 3) digits.insert(pos - 3, ",");
  return digits;
}

std::string dosDateText(std::uint16_t date) {
  return std::to_string((date & 0xFE00) / 512 + 80) + "-" + twoDigits((date & 0x1E0) / 32) + "-" +
         twoDigits(date & 0x1F);
}

std::string dosTimeText(std::uint16_t time) {
  return twoDigits((time & 0xF800) / 2048) + ":" + twoDigits((time & 0x7E0) / 32) + ":" + twoDigits((time & 0x1F) * 2);
}

ArcEntry entryFromRecord(const FindRecord& found, const UnZipLibrary& library) {
  ArcEntry entry;
  splitName(library.ansiToUtf8(fieldText(found, record::kName, record::kNameSize)), entry);
  entry.FileOriginal = groupedNumber(field32(found, record::kOriginalSize));
  entry.FilePacked = groupedNumber(field32(found, record::kPackedSize));
  entry.FileRatio = ratioText(field16(found, record::kRatio));
  entry.FileDate = dosDateText(field16(found, record::kDate));
  entry.FileTime = dosTimeText(field16(found, record::kTime));
  entry.FileAttr = lower(fieldText(found, record::kAttribute, record::kTextSize).substr(0, 4));
  entry.FileType = std::string(fieldText(found, record::kMethod, record::kTextSize).substr(0, 5));
  entry.FileCRC = crcText(field32(found, record::kCrc));
  return entry;
}

ArcEntry entryFromListLine(std::string_view line) {
  ArcEntry entry;
  std::string* const fields[] = {&entry.FileCRC,  &entry.FileType,  &entry.FileAttr,   &entry.FileTime,
                                 &entry.FileDate, &entry.FileRatio, &entry.FilePacked, &entry.FileOriginal};
  for (std::string* field : fields) {
    const std::size_t blank = line.rfind(' ');
    if (blank == std::string_view::npos) continue;  // the field stays empty
    *field = std::string(line.substr(blank + 1));
    line = trimBlanks(line.substr(0, blank));
  }
  splitName(trimBlanks(line), entry);
  return entry;
}

std::string shortDate(std::string_view stored) {
  const std::vector<unsigned> parts = dateParts(stored);
  if (parts.size() != 3 || parts[1] < 1 || parts[1] > 12 || parts[2] < 1 || parts[2] > 31) return {};
  return twoDigits(parts[0]) + "/" + twoDigits(parts[1]) + "/" + twoDigits(parts[2]);
}

}  // namespace archive

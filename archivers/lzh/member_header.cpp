/*
 * Parses LZH member headers of levels 0 to 3 into MemberHeader and finds the first header in a
 * file. readHeader reads the 22 bytes that all levels share and hands off to a per-level reader.
 * That reader fills HeaderFields with the raw header bytes and what the extended headers say, with
 * takeExtension decoding extensions for every level. readHeader then checks the optional header
 * CRC and lets 64-bit sizes and Unix or Windows times replace the base values. Last it builds the
 * UTF-8 name. findFirstHeader tries offset 0, then scans for header-shaped bytes and accepts the
 * first position that parses fully.
 */
#include "member_header.h"

#include <algorithm>
#include <ctime>
#include <string_view>
#include <vector>

#include "common/crc16.h"
#include "common/name_decode.h"

namespace lzh {
namespace {

constexpr std::size_t kLevel2Base = 26;
constexpr std::size_t kLevel3Base = 32;
constexpr std::uint64_t kMaxHeaderBytes = 1 << 20;  // whatever the sizes claim
constexpr std::uint8_t kFolderMark = 0xFF;          // folder separator of directory names
constexpr std::int64_t kFileTimeEpochSeconds = 11644473600LL;
constexpr unsigned kUnixTypeMask = 0xF000, kUnixLink = 0xA000, kUnixFolder = 0x4000;

// Little-endian reading: bytes 34 12 give 0x1234.
std::uint64_t little(const std::uint8_t* bytes, unsigned count) {
  std::uint64_t value = 0;
  for (unsigned i = count; i-- > 0;) value = (value << 8) | bytes[i];
  return value;
}

// Unpacks the MS-DOS packed stamp: year since 1980 in bits 25-31, month, day, hour, minute, then
// two-second units in bits 0-4. mktime treats these as local time and returns -1 when it cannot
// represent them.
std::int64_t fromDosTime(std::uint32_t stamp) {
  std::tm parts{};
  parts.tm_year = static_cast<int>((stamp >> 25) & 0x7F) + 80;
  parts.tm_mon = static_cast<int>((stamp >> 21) & 0x0F) - 1;
  parts.tm_mday = static_cast<int>((stamp >> 16) & 0x1F);
  parts.tm_hour = static_cast<int>((stamp >> 11) & 0x1F);
  parts.tm_min = static_cast<int>((stamp >> 5) & 0x3F);
  parts.tm_sec = static_cast<int>(stamp & 0x1F) * 2;
  parts.tm_isdst = -1;  // the archiver wrote local time
  return static_cast<std::int64_t>(std::mktime(&parts));
}

// Encodes one code point in one to four bytes; U+00E9 gives C3 A9.
void appendUtf8(std::string& out, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    out += static_cast<char>(codePoint);
  } else if (codePoint < 0x800) {
    out += static_cast<char>(0xC0 | (codePoint >> 6));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else if (codePoint < 0x10000) {
    out += static_cast<char>(0xE0 | (codePoint >> 12));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (codePoint >> 18));
    out += static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (codePoint & 0x3F));
  }
}

// UTF-16LE to UTF-8; U+FFFF separates folders in Unicode directory names.
std::string fromUtf16(std::string_view raw) {
  std::string out;
  // An odd trailing byte is dropped.
  for (std::size_t i = 0; i + 1 < raw.size(); i += 2) {
    std::uint32_t unit = little(reinterpret_cast<const std::uint8_t*>(raw.data() + i), 2);
    if (unit == 0xFFFF) unit = '/';
    // A high surrogate followed by a low one is combined: D83D DE00 gives U+1F600 and uses four
    // bytes.
    if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < raw.size()) {
      const std::uint32_t low = little(reinterpret_cast<const std::uint8_t*>(raw.data() + i + 2), 2);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        appendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
        i += 2;
        continue;
      }
    }
    // A lone surrogate becomes U+FFFD.
    appendUtf8(out, (unit >= 0xD800 && unit <= 0xDFFF) ? 0xFFFD : unit);
  }
  return out;
}

// Decodes each part between folder marks on its own, then joins them with '/'.
std::string decodePath(std::string_view raw, archiver::NameEncoding encoding) {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t mark = raw.find(static_cast<char>(kFolderMark), start);
    // With no mark left, mark is npos and substr clamps the count, so the rest of raw is taken.
    out += archiver::decodeName(raw.substr(start, mark - start), encoding);
    if (mark == std::string_view::npos) return out;
    out += '/';
    start = mark + 1;
  }
}

// The header's bytes as read so far, and what the extended headers said.
struct HeaderFields {
  std::vector<std::uint8_t> bytes;
  std::string baseName, fileName, folderName, unicodeFile, unicodeFolder;
  bool hasFileName = false, hasFolderName = false, hasUnicodeFile = false, hasUnicodeFolder = false;
  // The CRC's offset in bytes, kept so it can be zeroed before the header is checked.
  std::optional<std::size_t> headerCrcAt;
  std::optional<std::int64_t> unixTime, windowsTime;
  std::optional<std::uint64_t> packed64, original64;
  bool utf8Names = false;

  std::uint64_t at(std::size_t offset, unsigned count) const { return little(bytes.data() + offset, count); }
};

// One extended header: its type and the bytes between the type and the next size.
void takeExtension(HeaderFields& fields, MemberHeader& header, std::size_t start, std::size_t size) {
  const std::uint8_t type = fields.bytes[start];
  const std::uint8_t* data = fields.bytes.data() + start + 1;
  // size excludes the type byte and the trailing size of the next extension, so text holds only
  // the payload.
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  switch (type) {
    case 0x00:
      if (size >= 2) fields.headerCrcAt = start + 1;
      break;
    case 0x01: fields.fileName = text, fields.hasFileName = true; break;
    case 0x02: fields.folderName = text, fields.hasFolderName = true; break;
    case 0x40:
      if (size >= 2) header.dosAttribute = static_cast<std::uint16_t>(little(data, 2));
      break;
    case 0x41:
      // Divides the eight bytes at offset 8 by ten million and moves the epoch, giving seconds
      // since 1970.
      if (size >= 16) fields.windowsTime = static_cast<std::int64_t>(little(data + 8, 8) / 10000000) - kFileTimeEpochSeconds;
      break;
    case 0x42:
      if (size >= 16) fields.packed64 = little(data, 8), fields.original64 = little(data + 8, 8);
      break;
    case 0x44: fields.unicodeFile = text, fields.hasUnicodeFile = true; break;
    case 0x45: fields.unicodeFolder = text, fields.hasUnicodeFolder = true; break;
    case 0x46:
      // This value switches name decoding from Shift_JIS to UTF-8.
      if (size >= 4 && little(data, 4) == 65001) fields.utf8Names = true;
      break;
    case 0x50:
      if (size >= 2) header.unixMode = static_cast<std::uint16_t>(little(data, 2));
      break;
    case 0x54:
      if (size >= 4) fields.unixTime = static_cast<std::int64_t>(little(data, 4));
      break;
    default: break;
  }
}

// Extended headers that follow the base header in the file (levels 1 and 3).
HeaderStatus readFollowingExtensions(archiver::ArchiveFile& file, std::uint64_t offset, unsigned sizeWidth,
                                     std::uint64_t next, HeaderFields& fields, MemberHeader& header,
                                     std::string& reason) {
  // Each extension is appended to bytes, which mirror the file from offset; its last sizeWidth
  // bytes give the size of the next, and zero ends the chain.
  while (next != 0) {
    // An extension must hold at least its type byte and the next size.
    if (next < 1 + sizeWidth) return (reason = "拡張ヘッダが短すぎます (extended header too small)", HeaderStatus::Corrupt);
    if (fields.bytes.size() + next > kMaxHeaderBytes)
      return (reason = "拡張ヘッダが大きすぎます (extended headers too large)", HeaderStatus::Corrupt);
    const std::size_t start = fields.bytes.size();
    fields.bytes.resize(start + next);
    if (file.readAt(offset + start, fields.bytes.data() + start, next) < next)
      return (reason = "ヘッダが途中で切れています (truncated header)", HeaderStatus::Truncated);
    takeExtension(fields, header, start, next - 1 - sizeWidth);
    next = fields.at(start + next - sizeWidth, sizeWidth);
  }
  return HeaderStatus::Member;
}

HeaderStatus readLevel0Or1(archiver::ArchiveFile& file, std::uint64_t offset, HeaderFields& fields,
                           MemberHeader& header, std::string& reason) {
  // Byte 0 counts the header from byte 2 on, and byte 1 is its checksum; a byte 0 of 30 gives 32
  // bytes.
  const std::size_t total = fields.bytes[0] + 2u;
  const std::size_t nameLength = fields.bytes[21];
  const std::size_t nameEnd = 22 + nameLength;
  // Level 1 also needs the CRC, the OS byte and the first extension size after the name.
  const std::size_t needed = nameEnd + (header.level == 1 ? 5 : 0);
  if (total < 22 || needed > total) return (reason = "ヘッダの長さが不正です (header length too small)", HeaderStatus::Corrupt);
  fields.bytes.resize(total);
  if (file.readAt(offset, fields.bytes.data(), total) < total)
    return (reason = "ヘッダが途中で切れています (truncated header)", HeaderStatus::Truncated);
  unsigned sum = 0;
  // Checksum: the low byte of the sum of bytes 2 to total-1.
  for (std::size_t i = 2; i < total; ++i) sum += fields.bytes[i];
  if ((sum & 0xFF) != fields.bytes[1]) return (reason = "ヘッダのチェックサムが不正です (header checksum)", HeaderStatus::Corrupt);

  fields.baseName.assign(reinterpret_cast<const char*>(fields.bytes.data() + 22), nameLength);
  header.mtime = fromDosTime(static_cast<std::uint32_t>(fields.at(15, 4)));
  header.hasCrc = nameEnd + 2 <= total;  // the oldest archivers wrote no CRC
  if (header.hasCrc) header.crc = static_cast<std::uint16_t>(fields.at(nameEnd, 2));
  if (header.level == 0) {
    header.dosAttribute = fields.bytes[19];
    // An optional Unix extension: 'U', version, time, mode, user, group. PMarc
    // keeps a free-text comment in the same place.
    const bool pmarc = header.method.starts_with("-pm");
    if (!pmarc && total >= nameEnd + 2 + 12 && fields.bytes[nameEnd + 2] == 'U') {
      header.os = 'U';
      // The time follows the 'U' and the version byte, and the mode follows the four time bytes.
      fields.unixTime = static_cast<std::int64_t>(fields.at(nameEnd + 4, 4));
      header.unixMode = static_cast<std::uint16_t>(fields.at(nameEnd + 8, 2));
    }
    return HeaderStatus::Member;
  }
  header.os = static_cast<char>(fields.bytes[nameEnd + 2]);
  // The first extension size lies in the base header's last two bytes.
  const HeaderStatus status = readFollowingExtensions(file, offset, 2, fields.at(total - 2, 2), fields, header, reason);
  if (status != HeaderStatus::Member) return status;
  // The packed size of level 1 counts the extended headers too.
  const std::uint64_t extensions = fields.bytes.size() - total;
  // A 64-bit size replaces packedSize later, so only the 32-bit size is reduced; 1000 with 20
  // extension bytes gives 980.
  if (!fields.packed64) {
    if (extensions > header.packedSize) return (reason = "圧縮サイズが不正です (packed size too small)", HeaderStatus::Corrupt);
    header.packedSize -= extensions;
  }
  return HeaderStatus::Member;
}

HeaderStatus readLevel2(archiver::ArchiveFile& file, std::uint64_t offset, HeaderFields& fields, MemberHeader& header,
                        std::string& reason) {
  // The first two bytes hold the length of the whole header, extensions included.
  const std::size_t total = static_cast<std::size_t>(fields.at(0, 2));
  if (total < kLevel2Base) return (reason = "ヘッダの長さが不正です (header length too small)", HeaderStatus::Corrupt);
  fields.bytes.resize(total);
  if (file.readAt(offset, fields.bytes.data(), total) < total)
    return (reason = "ヘッダが途中で切れています (truncated header)", HeaderStatus::Truncated);
  header.mtime = static_cast<std::int64_t>(fields.at(15, 4));
  header.crc = static_cast<std::uint16_t>(fields.at(21, 2));
  header.os = static_cast<char>(fields.bytes[23]);
  // The extended headers lie inside the total size; each ends with the size of the next.
  std::size_t at = 24;
  // at always points at a size word; that extension's type sits at at+2, its payload fills next-3
  // bytes, and the next size word is at at+next, which the bound check keeps inside total.
  for (std::size_t next = static_cast<std::size_t>(fields.at(at, 2)); next != 0; next = static_cast<std::size_t>(fields.at(at, 2))) {
    if (next < 3) return (reason = "拡張ヘッダが短すぎます (extended header too small)", HeaderStatus::Corrupt);
    if (at + 2 + next > total) return (reason = "拡張ヘッダがヘッダの外に出ます (extended header runs past the header)", HeaderStatus::Corrupt);
    takeExtension(fields, header, at + 2, next - 3);
    at += next;
  }
  return HeaderStatus::Member;
}

HeaderStatus readLevel3(archiver::ArchiveFile& file, std::uint64_t offset, HeaderFields& fields, MemberHeader& header,
                        std::string& reason) {
  // The first word must be 4, matching the four-byte sizes read below.
  if (fields.at(0, 2) != 4) return (reason = "未対応のヘッダです (unknown level 3 word size)", HeaderStatus::Corrupt);
  fields.bytes.resize(kLevel3Base);
  if (file.readAt(offset, fields.bytes.data(), kLevel3Base) < kLevel3Base)
    return (reason = "ヘッダが途中で切れています (truncated header)", HeaderStatus::Truncated);
  header.mtime = static_cast<std::int64_t>(fields.at(15, 4));
  header.crc = static_cast<std::uint16_t>(fields.at(21, 2));
  header.os = static_cast<char>(fields.bytes[23]);
  // The whole header length; the extension chain must end exactly there.
  const std::uint64_t total = fields.at(24, 4);
  const HeaderStatus status = readFollowingExtensions(file, offset, 4, fields.at(28, 4), fields, header, reason);
  if (status == HeaderStatus::Member && fields.bytes.size() != total)
    return (reason = "ヘッダの長さが一致しません (header length mismatch)", HeaderStatus::Corrupt);
  return status;
}

// A missing CRC extension passes.
bool headerCrcMatches(HeaderFields& fields) {
  if (!fields.headerCrcAt) return true;
  const std::size_t at = *fields.headerCrcAt;
  const auto stored = static_cast<std::uint16_t>(fields.at(at, 2));
  // The stored CRC was computed with its own two bytes zero, so they are cleared in place;
  // readHeader reads no field from bytes after this.
  fields.bytes[at] = fields.bytes[at + 1] = 0;
  return archiver::crc16Update(0, fields.bytes.data(), fields.bytes.size()) == stored;
}

void assembleName(const HeaderFields& fields, MemberHeader& header) {
  const auto encoding = fields.utf8Names ? archiver::NameEncoding::Utf8 : archiver::NameEncoding::ShiftJis;
  // Amiga archivers put a file note after a NUL in the name.
  std::string_view base = fields.hasFileName ? fields.fileName : fields.baseName;
  base = base.substr(0, base.find('\0'));
  // Unicode extensions take precedence over names in the archive's coding.
  std::string file = fields.hasUnicodeFile ? fromUtf16(fields.unicodeFile) : decodePath(base, encoding);
  std::string folder = fields.hasUnicodeFolder ? fromUtf16(fields.unicodeFolder)
                       : fields.hasFolderName  ? decodePath(fields.folderName, encoding)
                                               : std::string();
  // Appends a separator unless the folder already ends with one.
  if (!folder.empty() && folder.back() != '/' && folder.back() != '\\') folder += '/';
  header.name = folder + file;
  header.isDirectory = header.method == "-lhd-";
  // A Unix mode can also mark a folder or a link through its type bits.
  if (header.unixMode) {
    header.isSymlink = (*header.unixMode & kUnixTypeMask) == kUnixLink;
    header.isDirectory = header.isDirectory || (*header.unixMode & kUnixTypeMask) == kUnixFolder;
  }
  if (header.isSymlink) {
    // A link's name holds "name|target"; "lib|../x" gives the name "lib" and the target "../x".
    const std::size_t bar = header.name.find('|');
    if (bar != std::string::npos) {
      header.linkTarget = header.name.substr(bar + 1);
      header.name.resize(bar);
    }
    header.isDirectory = false;
  }
}

// A method name as archivers write them ("-lh5-", "-pm2-"), and a header level
// we know. PMarc's self-extractors carry a "-pms-" that starts no header.
bool looksLikeHeader(const std::uint8_t* bytes) {
  // The method lies at bytes 2 to 6 and the level at byte 20.
  const std::string_view method(reinterpret_cast<const char*>(bytes + 2), 5);
  const auto plain = [](char c) { return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); };
  return method[0] == '-' && method[4] == '-' && plain(method[1]) && plain(method[2]) && plain(method[3]) &&
         method != "-pms-" && bytes[20] <= 3;
}

// A level 2 header of 256, 512 ... bytes has a zero first byte, which
// otherwise marks the archive's end.
bool level2OfRoundSize(const std::uint8_t* bytes) { return bytes[20] == 2 && bytes[1] != 0 && looksLikeHeader(bytes); }

}  // namespace

bool MemberHeader::readOnly() const {
  // A mode with type bits decides by its write bits alone: 0100444 is read-only, 0100644 is not.
  if (unixMode && (*unixMode & kUnixTypeMask) != 0) return (*unixMode & 0222) == 0;
  // Otherwise DOS attribute bit 0 decides.
  return dosAttribute && (*dosAttribute & 0x01) && os != 'A';  // Amiga protection bits are no DOS attribute
}

HeaderStatus readHeader(archiver::ArchiveFile& file, std::uint64_t offset, MemberHeader& header, std::string& reason) {
  header = MemberHeader{};
  HeaderFields fields;
  fields.bytes.resize(22);
  const std::size_t got = file.readAt(offset, fields.bytes.data(), 22);
  // A zero first byte ends the archive unless all 22 bytes look like a level 2 header; nothing
  // read at all means the file's end.
  if (got == 0 || (fields.bytes[0] == 0 && !(got == 22 && level2OfRoundSize(fields.bytes.data())))) return HeaderStatus::End;
  if (got < 22) return (reason = "ヘッダが途中で切れています (truncated header)", HeaderStatus::Truncated);
  header.method.assign(reinterpret_cast<const char*>(fields.bytes.data() + 2), 5);
  header.packedSize = fields.at(7, 4);
  header.originalSize = fields.at(11, 4);
  header.level = fields.bytes[20];
  // An unknown level keeps Corrupt along with its reason.
  HeaderStatus status = HeaderStatus::Corrupt;
  switch (header.level) {
    case 0:
    case 1: status = readLevel0Or1(file, offset, fields, header, reason); break;
    case 2: status = readLevel2(file, offset, fields, header, reason); break;
    case 3: status = readLevel3(file, offset, fields, header, reason); break;
    default: reason = "未対応のヘッダレベルです (unknown header level)"; break;
  }
  if (status != HeaderStatus::Member) return status;
  if (!headerCrcMatches(fields)) return (reason = "ヘッダの CRC が不正です (header CRC)", HeaderStatus::Corrupt);
  header.headerSize = fields.bytes.size();
  if (fields.packed64) header.packedSize = *fields.packed64;
  if (fields.original64) header.originalSize = *fields.original64;
  if (fields.unixTime) header.mtime = *fields.unixTime;
  // Applied after the Unix time, so the Windows time wins when both are present.
  if (fields.windowsTime) header.mtime = *fields.windowsTime;
  assembleName(fields, header);
  return HeaderStatus::Member;
}

std::optional<std::uint64_t> findFirstHeader(archiver::ArchiveFile& file) {
  MemberHeader header;
  std::string reason;
  const auto memberAt = [&](std::uint64_t at) { return readHeader(file, at, header, reason) == HeaderStatus::Member; };
  std::uint8_t start[22];
  // Offset 0 only needs the shape test and a full parse.
  if (file.readAt(0, start, sizeof start) == sizeof start && looksLikeHeader(start) && memberAt(0)) return 0;
  // Behind a self-extracting program of any system, read in overlapping chunks.
  constexpr std::size_t kChunk = 1 << 20;
  // Each attempt may read up to a megabyte of extended headers: a file full of
  // look-alikes must not make the search run for long.
  constexpr int kMaxAttempts = 256;
  // Each chunk is 21 bytes longer than the step, so a header crossing a boundary still has all 22
  // bytes in one chunk.
  std::vector<std::uint8_t> chunk(static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), kChunk + 21)));
  int attempts = 0;
  for (std::uint64_t base = 0; base < file.size() && attempts < kMaxAttempts; base += kChunk) {
    const std::size_t got = file.readAt(base, chunk.data(), chunk.size());
    // Offset 0 was tried above; at < kChunk leaves the overlap to the next chunk, so each position
    // is tried once.
    for (std::size_t at = base == 0 ? 1 : 0; at + 21 < got && at < kChunk && attempts < kMaxAttempts; ++at) {
      if (!looksLikeHeader(chunk.data() + at)) continue;
      ++attempts;
      // Only header-shaped positions count as attempts, so at most 256 full parses are made.
      if (memberAt(base + at)) return base + at;
    }
  }
  return std::nullopt;
}

}  // namespace lzh

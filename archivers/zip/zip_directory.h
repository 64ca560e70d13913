#pragma once
// The members of a ZIP archive held in memory: from the central directory, or,
// when that is missing or damaged, by walking the local headers from the start.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bytes.h"
#include "common/block_memory.h"
#include "source.h"

namespace zip {

enum : std::uint16_t { kStored = 0, kDeflate = 8, kDeflate64 = 9, kLzma = 14, kAes = 99 };

// General purpose flag bit 1 of an LZMA member: its stream ends with an end marker.
inline constexpr std::uint16_t kLzmaEndMarker = 2;

inline constexpr std::uint32_t kLocalSignature = 0x04034b50;
inline constexpr std::uint32_t kEndSignature = 0x06054b50;
inline constexpr std::uint32_t kDescriptorSignature = 0x08074b50;  // also the mark of a spanned archive

// WinZip AES's extra field: AE-1 or AE-2, key strength 1 to 3 (128, 192, 256 bits), the real method.
struct AesField {
  std::uint16_t version = 0;
  std::uint8_t strength = 0;
  std::uint16_t method = 0;
};

struct Entry {
  std::string rawName;                  // the name's bytes as stored
  std::optional<std::string> utf8Name;  // from the Unicode path extra field, when its CRC matches
  bool nameIsUtf8 = false;              // general purpose flag bit 11
  std::uint8_t hostSystem = 0;          // "version made by", high byte: 0 MS-DOS, 3 Unix, 19 OS X
  std::uint16_t flags = 0;
  std::uint16_t method = 0;
  std::uint16_t dosDate = 0;
  std::uint16_t dosTime = 0;
  std::uint32_t crc = 0;
  std::uint64_t packedSize = 0;
  std::uint64_t size = 0;
  std::uint64_t headerOffset = 0;           // of the local header
  std::optional<std::uint64_t> dataOffset;  // none: the local header is missing or damaged
  bool overlapping = false;                 // its data runs into another member's
  bool narrowSize = false;                  // from a 32-bit field: writers without ZIP64 let it wrap past 4 GiB
  std::int64_t mtime = 0;                   // seconds since 1970 UTC, from the best time stamp present
  bool readOnly = false;
  bool directoryAttribute = false;

  std::optional<AesField> aes;

  bool encrypted() const { return (flags & 1) != 0; }
  // The method of the data itself: AES members name it in their extra field.
  std::uint16_t dataMethod() const { return method == kAes && aes ? aes->method : method; }
};

using Entries = std::vector<Entry, archiver::ListAllocator<Entry>>;

struct Directory {
  Entries entries;
  bool fromCentral = false;  // false: recovered from the local headers
  bool complete = true;      // false: the local headers broke off before the end of the file
};

Directory readDirectory(Bytes archive);
// The same, with the local headers the central directory points to read through
// localHeaders (the same bytes): a file read in blocks, where the archive is mapped.
Directory readDirectory(Bytes archive, Source& localHeaders);

}  // namespace zip

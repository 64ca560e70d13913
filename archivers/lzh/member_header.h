#pragma once
// The header in front of every member of an LZH archive, levels 0 to 3.
#include <cstdint>
#include <optional>
#include <string>

#include "common/archive_file.h"

namespace lzh {

struct MemberHeader {
  std::string method;  // "-lh5-"
  unsigned level = 0;
  char os = 0;         // the archiver's system: 'M' MS-DOS, 'U' Unix, 'w'/'W' Windows, 'A' Amiga ...
  std::uint64_t packedSize = 0;
  std::uint64_t originalSize = 0;
  std::int64_t mtime = 0;  // seconds since 1970, UTC
  std::uint16_t crc = 0;
  bool hasCrc = true;
  std::optional<std::uint16_t> dosAttribute;
  std::optional<std::uint16_t> unixMode;
  std::string name;        // UTF-8, folders separated by '/'
  std::string linkTarget;  // for a symbolic link
  bool isDirectory = false;
  bool isSymlink = false;
  std::uint64_t headerSize = 0;  // bytes from the header's start to the member's data

  bool readOnly() const;
  // LHARK writes its own method under the name -lh7-, always with these headers.
  bool lharkMarked() const { return method == "-lh7-" && level == 1 && os == ' '; }
};

enum class HeaderStatus { Member, End, Truncated, Corrupt };

// Reads the header at offset. End: the archive's end mark or the end of the file.
HeaderStatus readHeader(archiver::ArchiveFile& file, std::uint64_t offset, MemberHeader& header, std::string& reason);

// Where the first header lies: 0, or behind a self-extracting program. nullopt: no LZH archive.
std::optional<std::uint64_t> findFirstHeader(archiver::ArchiveFile& file);

}  // namespace lzh

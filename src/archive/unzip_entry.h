#pragma once
// One entry of a ZIP archive's list as cUnZip shows it: ten texts, filled from
// the library's search record or from a line of its text listing.
#include <cstdint>
#include <string>
#include <string_view>

#include "archive/unzip_library.h"

namespace archive {

struct ArcEntry {
  std::string FileName;
  std::string FilePath;
  std::string FileOriginal;
  std::string FilePacked;
  std::string FileRatio;
  std::string FileDate;
  std::string FileTime;
  std::string FileAttr;
  std::string FileType;
  std::string FileCRC;
};

// a/b/c.txt gives c.txt; docs/ gives an empty text.
std::string GetPathTail(std::string_view name);
// a/b/c.txt gives a\b; \x.txt and x.txt give an empty text.
std::string GetPathHead(std::string_view name);

// Sets FileName and FilePath from a member name.
void splitName(std::string_view name, ArcEntry& entry);

// "#,###": thousands separators, 0 gives an empty text.
std::string groupedNumber(std::uint32_t value);
// "99-03-31": the year counts from 1980 and is written as a plain number (100 for 2000).
std::string dosDateText(std::uint16_t date);
std::string dosTimeText(std::uint16_t time);

// The entry from a search record; names pass through ansiToUtf8.
ArcEntry entryFromRecord(const FindRecord& found, const UnZipLibrary& library);

// The entry from one listing line: eight fields cut off its right end, the rest is the name.
ArcEntry entryFromListLine(std::string_view line);

// A stored date text ("99-03-31", "100-01-15", "2024-06-01") as "yy/mm/dd"; empty when it is not a date.
std::string shortDate(std::string_view stored);

}  // namespace archive

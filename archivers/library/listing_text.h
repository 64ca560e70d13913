#pragma once
// An archive's members as text: two heading lines, one line per member that
// ends in eight blank-free fields (original size, packed size, ratio, date,
// time, attributes, method, CRC) after the name, a line of hyphens and a total.
#include <cstdint>
#include <string>
#include <vector>

#include "common/extract_types.h"

namespace archiver {

struct CivilTime {
  int year = 1980, month = 1, day = 1, hour = 0, minute = 0, second = 0;
};
// Turns a time in seconds since 1970 (UTC) into the user's calendar and clock.
using LocalClock = CivilTime (*)(std::int64_t utcSeconds);

// The calendar time in UTC itself.
CivilTime utcCivilTime(std::int64_t utcSeconds);

std::string listingText(const std::vector<ListedMember>& members, LocalClock toLocal);

// Tenths of a percent of the original size the packed data takes; 0 for an empty member.
std::uint16_t ratioTenths(std::uint64_t packed, std::uint64_t original);

// Four letters: d for a folder, r for read-only, w for writable ("-rw-", "-r--", "drw-").
std::string attributeText(const ListedMember& member);

}  // namespace archiver

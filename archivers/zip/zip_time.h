#pragma once
// ZIP time stamps as seconds since 1970-01-01 UTC.
#include <cstdint>

namespace zip {

// MS-DOS date and time are local time; seconds are stored halved.
std::int64_t dosToUnix(std::uint16_t date, std::uint16_t time);

// NTFS FILETIME: 100 ns ticks since 1601-01-01 UTC.
std::int64_t fileTimeToUnix(std::uint64_t ticks);

}  // namespace zip

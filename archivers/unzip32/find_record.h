#pragma once
// The search side of unzip32.dll in plain C++: which members a pattern finds,
// and the 558-byte record that describes one.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "common/extract_types.h"
#include "library/listing_text.h"

namespace unzip32 {

inline constexpr std::size_t kRecordSize = 558;
using FindRecord = std::array<std::uint8_t, kRecordSize>;

// "*" and "?" as wildcards over the whole name, letters in any case; "*.*" finds every member.
bool matchesPattern(std::string_view name, std::string_view pattern);

// MS-DOS date and time fields; times outside 1980–2107 are clamped to that range.
std::uint16_t dosDate(const archiver::CivilTime& time);
std::uint16_t dosTime(const archiver::CivilTime& time);

// Whether a byte of the caller's code page starts a two-byte character.
using LeadByteTest = bool (*)(std::uint8_t);

// ansiName: the member's name in the caller's code page, cut to 512 bytes
// between two characters.
FindRecord findRecord(const archiver::ListedMember& member, const archiver::CivilTime& localTime,
                      const std::string& ansiName, LeadByteTest isLeadByte);

}  // namespace unzip32

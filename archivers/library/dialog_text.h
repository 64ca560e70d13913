#pragma once
// The figures our libraries' dialogs show, as a Japanese user reads them: sizes,
// modification times and the amount of an extraction done.
#include <cstdint>
#include <string>

#include "library/listing_text.h"

namespace archiver {

// "2026/12/13 18:39", as Explorer's date column shows it.
std::string dateTimeText(const CivilTime& time);

// The exact count with thousands separators: "1,234 バイト". Two copies that differ by a
// few bytes must not look alike, as "1.2 MB" would make them.
std::string byteCountText(std::uint64_t bytes);

// One line of the overwrite question: "既存のファイル: 1,234 バイト  2026/12/13 18:39".
std::string fileFactsLine(const std::string& label, std::uint64_t size, const CivilTime& modified);

// Percentage and amount of an extraction: "40%  120 / 300 MB". Both amounts are in the unit
// that suits the total, with one decimal below 10 of it; while the done part would read zero
// there, it is given in its own unit: "6%  64 MB / 1.0 GB".
std::string progressAmountText(std::uint64_t done, std::uint64_t total);

}  // namespace archiver

#include "library/dialog_text.h"

#include <cstdint>
#include <cstdio>

namespace archiver {
namespace {

std::string twoDigits(int value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string grouped(std::uint64_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

// A value in tenths of its unit: "7.5" below ten units, "120" from there on.
std::string inUnit(std::uint64_t bytes, std::uint64_t unit, bool withDecimal) {
  if (!withDecimal) return grouped(bytes / unit);
  const std::uint64_t tenths = bytes / unit * 10 + bytes % unit * 10 / unit;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

}  // namespace

std::string dateTimeText(const CivilTime& time) {
  return std::to_string(time.year) + "/" + twoDigits(time.month) + "/" + twoDigits(time.day) + " " +
         twoDigits(time.hour) + ":" + twoDigits(time.minute);
}

std::string byteCountText(std::uint64_t bytes) { return grouped(bytes) + " バイト"; }

std::string fileFactsLine(const std::string& label, std::uint64_t size, const CivilTime& modified) {
  return label + ": " + byteCountText(size) + "  " + dateTimeText(modified);
}

std::string progressAmountText(std::uint64_t done, std::uint64_t total) {
  if (done > total) done = total;
  const std::uint64_t percent = total == 0 ? 100 : total > UINT64_MAX / 100 ? done / (total / 100) : done * 100 / total;
  static constexpr struct {
    std::uint64_t size;
    const char* name;
  } kUnits[] = {{1ULL << 30, "GB"}, {1ULL << 20, "MB"}, {1ULL << 10, "KB"}};
  std::string amount = grouped(done) + " / " + grouped(total) + " バイト";
  for (const auto& unit : kUnits) {
    if (total < unit.size) continue;
    const bool withDecimal = total < 10 * unit.size;
    amount = inUnit(done, unit.size, withDecimal) + " / " + inUnit(total, unit.size, withDecimal) + " " + unit.name;
    break;
  }
  return std::to_string(percent) + "%  " + amount;
}

}  // namespace archiver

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

struct Unit {
  std::uint64_t size;
  const char* name;
};

constexpr Unit kUnits[] = {{1ULL << 30, "GB"}, {1ULL << 20, "MB"}, {1ULL << 10, "KB"}, {1, "バイト"}};

// A value in tenths of its unit: "7.5" below ten units, "120" from there on; bytes always whole.
std::string inUnit(std::uint64_t bytes, const Unit& unit, bool withDecimal) {
  if (!withDecimal || unit.size == 1) return grouped(bytes / unit.size);
  const std::uint64_t tenths = bytes / unit.size * 10 + bytes % unit.size * 10 / unit.size;
  return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

bool readsZero(std::uint64_t bytes, const Unit& unit, bool withDecimal) {
  return bytes < unit.size && (!withDecimal || bytes * 10 < unit.size);
}

// The largest unit the value fills at least once (bytes for less than a kilobyte).
std::size_t unitFor(std::uint64_t bytes) {
  std::size_t at = 0;
  while (kUnits[at].size > bytes && kUnits[at].size > 1) ++at;
  return at;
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
  const Unit& unit = kUnits[unitFor(total)];
  const bool withDecimal = total < 10 * unit.size;
  std::string doneText = inUnit(done, unit, withDecimal);
  // Early in a large member the done part would read zero for a long while: a finer unit shows it moving.
  if (done > 0 && readsZero(done, unit, withDecimal)) {
    const Unit& finer = kUnits[unitFor(done)];
    doneText = inUnit(done, finer, done < 10 * finer.size) + " " + finer.name;
  }
  return std::to_string(percent) + "%  " + doneText + " / " + inUnit(total, unit, withDecimal) + " " + unit.name;
}

}  // namespace archiver

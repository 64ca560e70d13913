#include "listing_text.h"

#include <chrono>
#include <cstdio>

#include "common/printable.h"

namespace archiver {
namespace {

std::string memberLine(const ListedMember& member, LocalClock toLocal) {
  const CivilTime t = toLocal(member.mtime);
  const unsigned ratio = ratioTenths(member.packedSize, member.size);
  char fields[160];
  std::snprintf(fields, sizeof fields, " %llu %llu %u.%u%% %04d-%02d-%02d %02d:%02d:%02d %s %s %08X",
                static_cast<unsigned long long>(member.size), static_cast<unsigned long long>(member.packedSize),
                ratio / 10, ratio % 10, t.year, t.month, t.day, t.hour, t.minute, t.second,
                attributeText(member).c_str(), member.method.empty() ? "-" : printable(member.method).c_str(),
                static_cast<unsigned>(member.crc));
  return printable(member.name) + fields + "\n";
}

}  // namespace

CivilTime utcCivilTime(std::int64_t utcSeconds) {
  using namespace std::chrono;
  const sys_seconds when{seconds{utcSeconds}};
  const sys_days day = floor<days>(when);
  const year_month_day date{day};
  const hh_mm_ss clock{when - day};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), static_cast<int>(clock.hours().count()),
          static_cast<int>(clock.minutes().count()), static_cast<int>(clock.seconds().count())};
}

std::uint16_t ratioTenths(std::uint64_t packed, std::uint64_t original) {
  if (original == 0) return 0;
  const long double tenths = static_cast<long double>(packed) * 1000 / static_cast<long double>(original);
  return tenths >= 65535 ? 65535 : static_cast<std::uint16_t>(tenths + 0.5L);
}

std::string attributeText(const ListedMember& member) {
  return std::string(member.isDirectory ? "d" : "-") + (member.readOnly ? "r--" : "rw-");
}

std::string listingText(const std::vector<ListedMember>& members, LocalClock toLocal) {
  std::string text = "Name Original Packed Ratio Date Time Attr Method CRC\n";
  text += "---- -------- ------ ----- ---- ---- ---- ------ ---\n";
  std::uint64_t original = 0;
  std::uint64_t packed = 0;
  for (const ListedMember& member : members) {
    text += memberLine(member, toLocal);
    original += member.size;
    packed += member.packedSize;
  }
  text += "--------------------------------------------------\n";
  const unsigned ratio = ratioTenths(packed, original);
  char total[120];
  std::snprintf(total, sizeof total, "%zu files %llu %llu %u.%u%%\n", members.size(),
                static_cast<unsigned long long>(original), static_cast<unsigned long long>(packed), ratio / 10,
                ratio % 10);
  return text + total;
}

}  // namespace archiver

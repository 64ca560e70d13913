#include "unzip32/archive_search_win32.h"

#include <memory>
#include <mutex>
#include <set>
#include <vector>

#include "base/wide.h"
#include "library/library_call_win32.h"
#include "library/result_codes.h"
#include "unzip32/find_record.h"
#include "zip/zip_extract.h"

namespace unzip32 {
namespace {

constexpr int kNoMoreMembers = -1;

struct Search {
  std::vector<archiver::ListedMember> members;
  std::string pattern = "*.*";
  std::size_t next = 0;
};

std::mutex searchesLock;
std::set<Search*> searches;

Search* searchOf(HANDLE archive) {
  auto* search = static_cast<Search*>(archive);
  return searches.count(search) ? search : nullptr;
}

int fillNext(Search& search, void* record) {
  while (search.next < search.members.size()) {
    const archiver::ListedMember& member = search.members[search.next++];
    if (!matchesPattern(member.name, search.pattern)) continue;
    const LeadByteTest isLeadByte = [](std::uint8_t byte) { return IsDBCSLeadByte(byte) != FALSE; };
    const FindRecord found = findRecord(member, archiver::localCivilTime(member.mtime), text::toAnsi(member.name), isLeadByte);
    std::copy(found.begin(), found.end(), static_cast<std::uint8_t*>(record));
    return 0;
  }
  return kNoMoreMembers;
}

}  // namespace

HANDLE openSearch(const std::string& utf8Path) {
  auto search = std::make_unique<Search>();
  std::string reason;
  if (!zip::listArchive(utf8Path, search->members, reason)) return nullptr;
  const std::lock_guard guard(searchesLock);
  return *searches.insert(search.release()).first;
}

int findFirst(HANDLE archive, const char* pattern, void* record) {
  const std::lock_guard guard(searchesLock);
  Search* search = searchOf(archive);
  if (!search || !record) return archiver::kBadCommand;
  search->pattern = archiver::ansiToUtf8(pattern);
  search->next = 0;
  return fillNext(*search, record);
}

int findNext(HANDLE archive, void* record) {
  const std::lock_guard guard(searchesLock);
  Search* search = searchOf(archive);
  if (!search || !record) return archiver::kBadCommand;
  return fillNext(*search, record);
}

int closeSearch(HANDLE archive) {
  const std::lock_guard guard(searchesLock);
  Search* search = searchOf(archive);
  if (!search) return archiver::kBadCommand;
  searches.erase(search);
  delete search;
  return 0;
}

}  // namespace unzip32

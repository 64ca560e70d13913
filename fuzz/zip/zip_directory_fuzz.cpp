// The central directory alone: the end record, its search and offsets, the
// entries, their names and the path rule; no member is decoded.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/member_path.h"
#include "zip/member_name.h"
#include "zip/zip_directory.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  for (const zip::Entry& entry : zip::readDirectory(zip::Bytes(data, size)).entries) {
    const std::string name = zip::memberName(entry);
    std::string reason;
    archiver::safeMemberPath(name, reason);
    zip::isFolder(entry, name);
  }
  return 0;
}

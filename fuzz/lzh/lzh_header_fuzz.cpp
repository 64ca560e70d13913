// The header parser: the search for the first header, then header after
// header as extraction walks them, with the path rule on every name.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/member_path.h"
#include "lzh/member_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto file = archiver::memoryArchiveFile({data, size});
  auto at = lzh::findFirstHeader(*file);
  lzh::MemberHeader header;
  std::string reason;
  // Sizes that wrap around could lead back to an earlier header.
  for (int members = 0; at && members < 256; ++members) {
    if (lzh::readHeader(*file, *at, header, reason) != lzh::HeaderStatus::Member) break;
    archiver::safeMemberPath(header.name, reason);
    header.readOnly();
    at = *at + header.headerSize + header.packedSize;
  }
  return 0;
}

// MacBinary unwrapping of MacLHA members: the input is the member's content,
// handed over in pieces whose sizes come from its last byte; the name and
// time the archive header would give are taken from the content itself, so
// that headers with the right CRC reach the fork selection.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "bounded_sink.h"
#include "common/name_decode.h"
#include "lzh/macbinary.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const std::size_t piece = data[size - 1] % 200 + 1;
  std::string name;
  std::int64_t mtime = 0;
  if (size >= lzh::kMacBinaryHeader) {
    name = archiver::decodeName({reinterpret_cast<const char*>(data + 2), std::min<std::size_t>(data[1], 63)},
                                archiver::NameEncoding::ShiftJis);
    mtime = ((std::int64_t{data[95]} << 24) | (data[96] << 16) | (data[97] << 8) | data[98]) - 2082844800;
  }
  lzh_fuzz::BoundedSink target(size);
  lzh::MacBinarySink sink(target, size, name, mtime);
  for (std::size_t at = 0; at < size; at += piece) sink.write(data + at, std::min(piece, size - at));
  sink.finish();
  return 0;
}

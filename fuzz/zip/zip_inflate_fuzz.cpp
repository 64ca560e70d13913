// Raw Deflate and Deflate64 streams: the first byte chooses, the rest is the stream.
#include <cstddef>
#include <cstdint>

#include "zip/inflate.h"
#include "zip/member_data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  constexpr std::size_t kOutputLimit = std::size_t{1} << 18;
  std::size_t taken = 0;
  const zip::BlockSink bounded = [&taken](zip::Bytes block) {
    taken += block.size();
    return taken <= kOutputLimit;
  };
  const zip::Bytes bytes(data, size);
  zip::MemorySource stream(bytes.subspan(1));
  zip::ChunkReader input(stream, 0, size - 1);
  if (data[0] & 1)
    zip::inflateDeflate64(input, bounded);
  else
    zip::inflateDeflate(input, bounded);
  return 0;
}

// LZMA member data, header and properties included: the first byte's low bit
// says whether an end marker follows, the next two give the declared size.
#include <cstddef>
#include <cstdint>

#include "zip/lzma.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  constexpr std::size_t kPrefix = 3;
  if (size < kPrefix) return 0;
  const std::uint64_t declared = data[1] | std::uint64_t{data[2]} << 8;
  std::uint64_t taken = 0;
  const zip::BlockSink counted = [&taken, declared](zip::Bytes block) {
    taken += block.size();
    if (taken > declared) __builtin_trap();  // never more than declared
    return true;
  };
  const zip::Bytes bytes(data, size);
  zip::MemorySource stream(bytes.subspan(kPrefix));
  zip::ChunkReader input(stream, 0, size - kPrefix);
  zip::decodeLzma(input, counted, declared, (data[0] & 1) != 0);
  return 0;
}

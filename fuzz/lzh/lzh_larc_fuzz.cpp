// -lzs- and -lz5- of LArc.
#include "decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const lzh::Method* const kFamily[] = {lzh::findMethod("-lzs-"), lzh::findMethod("-lz5-")};
  return lzh_fuzz::decodeStream(kFamily, 8 << 10, data, size);
}

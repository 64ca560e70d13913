// LHARK's own method, labelled -lh7- in its archives.
#include "decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const lzh::Method* const kFamily[] = {lzh::findMethod("-lh7-", true)};
  return lzh_fuzz::decodeStream(kFamily, 2 << 10, data, size);
}

// -lh1-: the adaptive Huffman code of LHarc, reshaped after every symbol: the slowest to fuzz.
#include "decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const lzh::Method* const kFamily[] = {lzh::findMethod("-lh1-")};
  return lzh_fuzz::decodeStream(kFamily, 1 << 10, data, size);
}

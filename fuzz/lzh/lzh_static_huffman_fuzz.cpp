// -lh4- to -lh7- and -lhx-: blocks of static Huffman codes.
#include "decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const lzh::Method* const kFamily[] = {lzh::findMethod("-lh4-"), lzh::findMethod("-lh5-"),
                                               lzh::findMethod("-lh6-"), lzh::findMethod("-lh7-"),
                                               lzh::findMethod("-lhx-")};
  return lzh_fuzz::decodeStream(kFamily, 8 << 10, data, size);
}

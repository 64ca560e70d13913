// -pm1- and -pm2- of PMarc; 9 KiB of output reach the last kind of -pm2- table change, at 8 KiB.
#include "decoder_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const lzh::Method* const kFamily[] = {lzh::findMethod("-pm1-"), lzh::findMethod("-pm2-")};
  return lzh_fuzz::decodeStream(kFamily, 9 << 10, data, size);
}

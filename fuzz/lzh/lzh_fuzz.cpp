// Whole archives: the header parser, the choice of decoder and every member's
// decoding and check, with one output limit for the archive.
#include <cstddef>
#include <cstdint>

#include "bounded_sink.h"
#include "lzh/decoders.h"
#include "lzh/lzh_archive.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto archive = archiver::memoryArchiveFile({data, size});
  lzh_fuzz::BoundedSink sink(std::size_t{64} << 10);
  static lzh::Workspace workspace;
  lzh::printArchive(*archive, sink, workspace);
  return 0;
}

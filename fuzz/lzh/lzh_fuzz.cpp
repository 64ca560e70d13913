// Whole archives: the header parser, the choice of decoder and every member's
// decoding and check, with one output limit for the archive.
#include <cstddef>
#include <cstdint>

#include "bounded_sink.h"
#include "lzh/decoders.h"
#include "lzh/lzh_archive.h"

namespace {

// Enough for the seeds' small members to decode whole and meet their check;
// longer members are cut, which is the decoder targets' work anyway.
constexpr std::size_t kOutputLimit = 8 << 10;
// The sink is asked this often, so the limit stops a member soon after it is passed
// (by default a member runs a quarter megabyte before its first hand-over).
constexpr std::size_t kCheckpoint = 2 << 10;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto archive = archiver::memoryArchiveFile({data, size});
  lzh_fuzz::BoundedSink sink(kOutputLimit);
  static lzh::Workspace workspace{lzh::WindowStorage(kCheckpoint)};
  lzh::printArchive(*archive, sink, workspace);
  return 0;
}

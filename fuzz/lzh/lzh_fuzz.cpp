// Whole archives through the header parser and every decoder the headers
// name; and the same bytes straight into each decoder.
#include <cstddef>
#include <cstdint>

#include "lzh/decoders.h"
#include "lzh/lzh_archive.h"

namespace {

// Takes output up to a limit, so that one input cannot run for long.
class BoundedSink : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t size) override {
    taken_ += size;
    return taken_ <= (std::size_t{256} << 10);
  }

 private:
  std::size_t taken_ = 0;
};

constexpr const char* kMethods[] = {"-lh1-", "-lh4-", "-lh5-", "-lh6-", "-lh7-", "-lhx-", "-lzs-", "-lz5-"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto archive = lzh::memoryFile({data, size});
  BoundedSink archiveSink;
  lzh::printArchive(*archive, archiveSink);

  // First byte: the method; next two: the output size in units of four bytes; the rest: the compressed data.
  if (size < 3) return 0;
  const lzh::Method* method = lzh::findMethod(kMethods[data[0] % std::size(kMethods)]);
  const std::uint64_t originalSize = ((data[1] << 8) | data[2]) * std::uint64_t{4};
  const auto stream = lzh::memoryFile({data + 3, size - 3});
  lzh::Workspace workspace;
  BoundedSink streamSink;
  lzh::decodeMember(*method, *stream, 0, size - 3, originalSize, streamSink, workspace);
  return 0;
}

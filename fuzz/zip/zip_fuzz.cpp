// Whole archives through the directory parser, name decoding, the path rule and
// every member's decoder; and the same bytes straight into both inflaters.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/member_path.h"
#include "zip/inflate.h"
#include "zip/member_data.h"
#include "zip/zip_directory.h"
#include "zip/member_name.h"

namespace {

constexpr std::size_t kOutputLimit = std::size_t{1} << 22;

// Takes output up to a limit, so that no input runs for long.
class BoundedSink : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t size) override {
    taken_ += size;
    return taken_ <= kOutputLimit;
  }

 private:
  std::size_t taken_ = 0;
};

void extractAll(zip::Bytes archive) {
  zip::MemorySource source(archive);
  for (const zip::Entry& entry : zip::readDirectory(archive).entries) {
    const std::string name = zip::memberName(entry);
    std::string reason;
    archiver::safeMemberPath(name, reason);
    zip::isFolder(entry, name);
    BoundedSink sink;
    zip::decodeMember(source, entry, sink);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const zip::Bytes bytes(data, size);
  extractAll(bytes);
  if (size < 1) return 0;
  std::size_t taken = 0;
  const zip::BlockSink bounded = [&taken](zip::Bytes block) {
    taken += block.size();
    return taken <= kOutputLimit;
  };
  zip::MemorySource stream(bytes.subspan(1));
  zip::ChunkReader input(stream, 0, size - 1);
  if (data[0] & 1)
    zip::inflateDeflate64(input, bounded);
  else
    zip::inflateDeflate(input, bounded);
  return 0;
}

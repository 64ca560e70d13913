#include "decoder_target.h"

#include <algorithm>

#include "bounded_sink.h"

namespace lzh_fuzz {

int decodeStream(std::span<const lzh::Method* const> family, std::size_t maxOutput, const std::uint8_t* data,
                 std::size_t size) {
  if (size < 3) return 0;
  // One workspace for every input, as for every member of an archive; a small
  // checkpoint hands output over in the middle of a member, as long members do.
  static lzh::Workspace workspace{lzh::WindowStorage(1 << 10)};
  const lzh::Method& method = *family[data[0] % family.size()];
  const std::size_t originalSize = std::min<std::size_t>((data[1] << 8) | data[2], maxOutput);
  const auto stream = archiver::memoryArchiveFile({data + 3, size - 3});
  BoundedSink sink(originalSize);
  lzh::decodeMember(method, *stream, 0, size - 3, originalSize, sink, workspace);
  return 0;
}

}  // namespace lzh_fuzz

#pragma once
// Raw deflate streams: zlib for deflate, our own decoder for Deflate64.
// Output leaves in blocks through the sink; a sink that returns false stops the stream.
#include <cstddef>
#include <functional>

#include "source.h"

namespace zip {

using BlockSink = std::function<bool(Bytes block)>;

enum class StreamStatus { Ended, Truncated, Corrupt, Stopped };

struct StreamResult {
  StreamStatus status;
  std::size_t consumed;  // input bytes up to the end of the stream
};

StreamResult inflateDeflate(ChunkReader& input, const BlockSink& sink);
StreamResult inflateDeflate64(ChunkReader& input, const BlockSink& sink);

}  // namespace zip

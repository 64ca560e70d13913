#pragma once
// Raw deflate streams, Deflate and Deflate64, through one decoder of our own.
// Output leaves in blocks through the sink; a sink that returns false stops the stream.
// Output alternates between two buffers: a block stays valid until the sink's next call returns.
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

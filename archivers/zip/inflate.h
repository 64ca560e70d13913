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

// Output alternates between two buffers: a block stays valid until the sink's next call returns.
StreamResult inflateDeflate(ChunkReader& input, const BlockSink& sink);
// A block is valid only during the sink's call.
StreamResult inflateDeflate64(ChunkReader& input, const BlockSink& sink);

}  // namespace zip

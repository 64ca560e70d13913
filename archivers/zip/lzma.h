#pragma once
// LZMA members (method 14): a 4-byte header (the encoder's version, the size of the
// properties), 5 bytes of properties (lc/lp/pb and the dictionary size), then the
// range-coded stream. The stream ends at the declared size, or, when the member's
// flag bit 1 says so, at an end marker that must follow it.
#include <cstdint>

#include "inflate.h"

namespace zip {

// Output in blocks through the sink, never more than size bytes. Corrupt also for
// properties outside the format and dictionaries beyond what we hold in memory.
StreamResult decodeLzma(ChunkReader& input, const BlockSink& sink, std::uint64_t size, bool endMarker);

}  // namespace zip

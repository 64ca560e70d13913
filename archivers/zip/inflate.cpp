#include "inflate.h"

#include <zlib.h>

#include <algorithm>
#include <memory>

namespace zip {
namespace {

constexpr std::size_t kOutputBlock = 256 * 1024;

class ZStream {
 public:
  ZStream() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
  // Also forgets input left over from the previous stream.
  bool reset() {
    stream_.next_in = nullptr;
    stream_.avail_in = 0;
    return ok_ && inflateReset(&stream_) == Z_OK;
  }
  ~ZStream() {
    if (ok_) inflateEnd(&stream_);
  }
  ZStream(const ZStream&) = delete;
  ZStream& operator=(const ZStream&) = delete;
  bool ok() const { return ok_; }
  z_stream* operator->() { return &stream_; }
  z_stream* get() { return &stream_; }

 private:
  z_stream stream_{};
  bool ok_ = false;
};

// One inflater and output block per thread, reused from member to member:
// archives of many small files would otherwise spend their time allocating.
struct Inflater {
  ZStream z;
  std::unique_ptr<std::uint8_t[]> outputs[2] = {std::make_unique_for_overwrite<std::uint8_t[]>(kOutputBlock),
                                                 std::make_unique_for_overwrite<std::uint8_t[]>(kOutputBlock)};
};

}  // namespace

StreamResult inflateDeflate(ChunkReader& input, const BlockSink& sink) {
  thread_local Inflater inflater;
  ZStream& z = inflater.z;
  if (!z.reset()) return {StreamStatus::Corrupt, 0};
  int current = 0;
  std::size_t taken = 0;
  bool exhausted = false;
  for (;;) {
    if (z->avail_in == 0 && !exhausted) {
      const Bytes block = input.next();
      exhausted = block.empty();
      z->next_in = const_cast<Bytef*>(block.data());  // zlib's API is not const-correct
      z->avail_in = static_cast<uInt>(block.size());
      taken += block.size();
    }
    std::uint8_t* const output = inflater.outputs[current].get();
    z->next_out = output;
    z->avail_out = kOutputBlock;
    const int rc = inflate(z.get(), Z_NO_FLUSH);
    const std::size_t produced = kOutputBlock - z->avail_out;
    const std::size_t consumed = taken - z->avail_in;
    if (produced > 0) {
      if (!sink(Bytes(output, produced))) return {StreamStatus::Stopped, consumed};
      current ^= 1;  // the block just passed on may still be in use
    }
    if (rc == Z_STREAM_END) return {StreamStatus::Ended, consumed};
    if (rc == Z_BUF_ERROR && z->avail_in == 0 && exhausted) return {StreamStatus::Truncated, consumed};
    if (rc != Z_OK && rc != Z_BUF_ERROR) return {StreamStatus::Corrupt, consumed};
  }
}

}  // namespace zip

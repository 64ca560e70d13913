#include "inflate.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace zip {
namespace {

constexpr std::size_t kOutputBlock = 256 * 1024;

class ZStream {
 public:
  ZStream() { ok_ = inflateInit2(&stream_, -MAX_WBITS) == Z_OK; }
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

}  // namespace

StreamResult inflateDeflate(Bytes input, const BlockSink& sink) {
  ZStream z;
  if (!z.ok()) return {StreamStatus::Corrupt, 0};
  auto output = std::make_unique_for_overwrite<std::uint8_t[]>(kOutputBlock);
  const std::uint8_t* next = input.data();
  std::size_t left = input.size();
  for (;;) {
    if (z->avail_in == 0 && left > 0) {
      const auto chunk = static_cast<uInt>(std::min<std::size_t>(left, UINT_MAX));
      z->next_in = const_cast<Bytef*>(next);  // zlib's API is not const-correct
      z->avail_in = chunk;
      next += chunk;
      left -= chunk;
    }
    z->next_out = output.get();
    z->avail_out = kOutputBlock;
    const int rc = inflate(z.get(), Z_NO_FLUSH);
    const std::size_t produced = kOutputBlock - z->avail_out;
    const auto consumed = static_cast<std::size_t>(input.size() - left - z->avail_in);
    if (produced > 0 && !sink(Bytes(output.get(), produced))) return {StreamStatus::Stopped, consumed};
    if (rc == Z_STREAM_END) return {StreamStatus::Ended, consumed};
    if (rc == Z_BUF_ERROR && z->avail_in == 0 && left == 0) return {StreamStatus::Truncated, consumed};
    if (rc != Z_OK && rc != Z_BUF_ERROR) return {StreamStatus::Corrupt, consumed};
  }
}

}  // namespace zip

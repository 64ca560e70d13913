#pragma once
// Output one byte at a time through the window, for the rare methods whose
// speed does not matter: each byte is checked against the member's end.
#include <cstddef>
#include <cstdint>

#include "decoders.h"

namespace lzh {

class ByteOutput {
 public:
  explicit ByteOutput(OutputWindow& out) : out_(out), cursor_(out.cursor()), stop_(out.stop()) {}

  // Whether the member is complete (or the sink refused): stop with result().
  bool done() const { return out_.finished() || result_ != DecodeResult::Ok; }
  DecodeResult result() const { return result_; }

  // Appends a byte; false once the member is complete or the sink refused it.
  bool put(std::uint8_t byte) {
    *cursor_++ = byte;
    ++count_;
    return cursor_ < stop_ || advance();
  }
  // The byte distance places back (1: the last one); distance is at most the window's history.
  std::uint8_t back(std::size_t distance) const { return *(cursor_ - distance); }
  // Copies length bytes from distance back, one at a time so that overlaps repeat.
  bool copy(std::size_t distance, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i)
      if (!put(back(distance))) return false;
    return true;
  }
  // Bytes written so far.
  std::uint64_t count() const { return count_; }

 private:
  bool advance() {
    if (!out_.flush(cursor_)) {
      result_ = DecodeResult::SinkRefused;
      return false;
    }
    cursor_ = out_.cursor();
    stop_ = out_.stop();
    return !out_.finished();
  }

  OutputWindow& out_;
  std::uint8_t* cursor_;
  std::uint8_t* stop_;
  std::uint64_t count_ = 0;
  DecodeResult result_ = DecodeResult::Ok;
};

}  // namespace lzh

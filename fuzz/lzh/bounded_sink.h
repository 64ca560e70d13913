#pragma once
// Takes output up to a limit, so that no input runs for long.
#include <cstddef>
#include <cstdint>

#include "common/extract_types.h"

namespace lzh_fuzz {

class BoundedSink : public archiver::ByteSink {
 public:
  explicit BoundedSink(std::size_t limit) : limit_(limit) {}
  bool write(const std::uint8_t*, std::size_t size) override {
    taken_ += size;
    return taken_ <= limit_;
  }

 private:
  std::size_t limit_;
  std::size_t taken_ = 0;
};

}  // namespace lzh_fuzz

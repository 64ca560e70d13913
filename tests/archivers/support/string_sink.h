#pragma once
// A sink that keeps what a decoder writes, for the archive engine tests.
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/extract_types.h"

namespace testing_support {

class StringSink : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t* data, std::size_t size) override {
    text.append(reinterpret_cast<const char*>(data), size);
    return true;
  }
  std::string text;
};

}  // namespace testing_support

// Incompressible-looking bytes that are the same on every run, for archives built in tests.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace testing_support {

inline std::string noise(std::size_t size, std::uint32_t seed) {
  std::string out;
  for (std::size_t i = 0; i < size; ++i) out.push_back(static_cast<char>((seed = seed * 1103515245 + 12345) >> 24));
  return out;
}

}  // namespace testing_support

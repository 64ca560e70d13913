#pragma once
// The caller's output buffer: the text and a NUL when it fits; otherwise the
// buffer is filled to its last unit with no NUL, which tells the caller the
// text was cut.
#include <algorithm>
#include <cstddef>
#include <string_view>

namespace archiver {

template <class Char>
void fillOutputBuffer(std::basic_string_view<Char> text, Char* buffer, std::size_t size) {
  if (!buffer || size == 0) return;
  const std::size_t copied = std::min(text.size(), size);
  std::copy_n(text.data(), copied, buffer);
  if (copied < size) buffer[copied] = Char{};
}

}  // namespace archiver

#include "common/text.h"

namespace text {
namespace {

bool isContinuation(unsigned char c) { return (c & 0xC0) == 0x80; }

// Byte offset of code point n, or the text's size when it has fewer.
std::size_t offsetOf(std::string_view utf8, std::size_t n) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    if (isContinuation(static_cast<unsigned char>(utf8[i]))) continue;
    if (count == n) return i;
    ++count;
  }
  return utf8.size();
}

}  // namespace

std::size_t codePointCount(std::string_view utf8) {
  std::size_t count = 0;
  for (unsigned char c : utf8)
    if (!isContinuation(c)) ++count;
  return count;
}

std::string firstCodePoints(std::string_view utf8, std::size_t n) {
  return std::string(utf8.substr(0, offsetOf(utf8, n)));
}

std::string fromCodePoint(std::string_view utf8, std::size_t n) {
  return std::string(utf8.substr(offsetOf(utf8, n)));
}

bool endsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace text

#pragma once
// UTF-8 text helpers. Lengths and positions the user sees are counted in
// Unicode code points, never in bytes.
#include <cstddef>
#include <string>
#include <string_view>

namespace text {

std::size_t codePointCount(std::string_view utf8);

// The first n code points of the text (all of it when shorter).
std::string firstCodePoints(std::string_view utf8, std::size_t n);

// The text from code point n on (empty when shorter).
std::string fromCodePoint(std::string_view utf8, std::size_t n);

bool endsWith(std::string_view text, std::string_view tail);

}  // namespace text

#include "printable.h"

#include <cstdint>
#include <cstdio>

namespace archiver {
namespace {

// A character we escape: its code point and the length of its UTF-8 sequence.
struct Escaped {
  char32_t codePoint = 0;
  std::size_t length = 0;
};

bool isHidden(char32_t c) {
  return (c >= 0x80 && c <= 0x9F)                   // C1 controls, NEL among them
         || c == 0x2028 || c == 0x2029              // line and paragraph separators
         || (c >= 0x202A && c <= 0x202E)            // bidi embeddings and overrides
         || (c >= 0x2066 && c <= 0x2069);           // bidi isolates
}

Escaped hiddenAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::size_t left = text.size() - at;
  if (byte(0) == 0xC2 && left >= 2 && isHidden(byte(1))) return {byte(1), 2};  // U+0080 to U+00BF
  if (byte(0) == 0xE2 && left >= 3 && (byte(1) & 0xC0) == 0x80 && (byte(2) & 0xC0) == 0x80) {
    const char32_t c = 0x2000 | ((byte(1) & 0x3F) << 6) | (byte(2) & 0x3F);
    if (isHidden(c)) return {c, 3};
  }
  return {};
}

}  // namespace

std::string printable(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  char escape[16];
  for (std::size_t at = 0; at < utf8.size();) {
    const auto byte = static_cast<std::uint8_t>(utf8[at]);
    if (byte < 0x20 || byte == 0x7F) {
      std::snprintf(escape, sizeof escape, "<%02X>", byte);
      out += escape;
      ++at;
      continue;
    }
    const Escaped hidden = hiddenAt(utf8, at);
    if (hidden.length) {
      std::snprintf(escape, sizeof escape, "<U+%04X>", static_cast<unsigned>(hidden.codePoint));
      out += escape;
      at += hidden.length;
      continue;
    }
    out += utf8[at++];
  }
  return out;
}

}  // namespace archiver

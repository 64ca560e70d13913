#pragma once
// Member names as archives store them, turned into UTF-8. Decode a whole name
// before splitting it: the second byte of a Shift_JIS character may be 0x5C.
#include <string>
#include <string_view>

namespace archiver {

enum class NameEncoding { ShiftJis, Utf8 };

// Bytes that do not decode become U+FFFD.
std::string decodeName(std::string_view raw, NameEncoding encoding);

}  // namespace archiver

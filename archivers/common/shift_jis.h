#pragma once
// Code page 932 to UTF-8, through the platform's converter; bytes that are no
// character become U+FFFD.
#include <string>
#include <string_view>

namespace archiver::detail {

std::string shiftJisToUtf8(std::string_view raw);

}  // namespace archiver::detail

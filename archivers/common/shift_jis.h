#pragma once
// Code page 932 to UTF-8, through the platform's converter; bytes that are no
// character become U+FFFD.
#include <optional>
#include <string>
#include <string_view>

namespace archiver::detail {

std::string shiftJisToUtf8(std::string_view raw);

// The bytes older Windows programs make of a text: the ANSI code page on
// Windows, code page 932 elsewhere; nullopt when it lacks a character.
std::optional<std::string> utf8ToCodePage(std::string_view utf8);

}  // namespace archiver::detail

#pragma once
// Conversion at the Win32 boundary: UTF-8 inside, UTF-16 for the W functions.
#include <string>
#include <string_view>

namespace text {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// The ANSI code page, for callers of the old A functions; characters it lacks become '?'.
std::string toAnsi(std::string_view utf8);
std::string fromAnsi(std::string_view ansi);

}  // namespace text

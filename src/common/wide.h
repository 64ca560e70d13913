#pragma once
// Conversion at the Win32 boundary: UTF-8 inside, UTF-16 for the W functions.
#include <string>
#include <string_view>

namespace text {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

}  // namespace text

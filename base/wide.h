#pragma once
// Conversion at the Win32 boundary: UTF-8 inside, UTF-16 for the W functions.
#include <optional>
#include <string>
#include <string_view>

namespace text {

std::wstring widen(std::string_view utf8);
std::string narrow(std::wstring_view utf16);
// nullopt for text that is not valid UTF-16 (an unpaired surrogate), where
// narrow() would put U+FFFD and so name something else.
std::optional<std::string> narrowExact(std::wstring_view utf16);

// The ANSI code page, for callers of the old A functions; characters it lacks
// become '?', never a look-alike such as '\' for '¥'.
std::string toAnsi(std::string_view utf8);
std::string fromAnsi(std::string_view ansi);

}  // namespace text

#pragma once
#include <string>
#include <string_view>

// Caption of clip-assist entry `index` (0 to 4) holding `text`: "0i - " and the
// text, or its first 37 characters and `ending` when it has 40 characters or more.
std::string clipCaption(int index, std::string_view text, std::string_view ending);

inline constexpr std::string_view kClipEndingAtLoad = "...";
inline constexpr std::string_view kClipEndingAtPaste = " ...";

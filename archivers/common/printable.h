#pragma once
// Names, methods and reasons come from archives and may hold anything. Before
// they reach a terminal, a dialog or a listing, characters that would move the
// cursor, break a line or reorder the text are shown as "<1B>" or "<U+202E>":
// '<' and '>' never occur in a Windows file name, so the escape cannot be
// mistaken for part of one.
#include <string>
#include <string_view>

namespace archiver {

std::string printable(std::string_view utf8);

}  // namespace archiver

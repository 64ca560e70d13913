#pragma once
// The clipboard as clip assist uses it: text in and out as UTF-8.
#include <windows.h>

#include <string>

namespace clipboard {

bool hasText();
bool hasDdeLink();
std::string text();
// Empties the clipboard and puts the text on it; owner: the window that owns it then.
void putText(HWND owner, const std::string& utf8);

}  // namespace clipboard

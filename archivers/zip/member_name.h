#pragma once
// What a member's stored name means: its UTF-8 text and whether it is a folder.
#include <string>

#include "zip_directory.h"

namespace zip {

// Flag bit 11 or a matching Unicode path field: UTF-8; otherwise Shift_JIS, except
// that well-formed UTF-8 written on Unix or OS X is taken as UTF-8.
std::string memberName(const Entry& entry);

// Decoded names ending in a separator are folders, and so are empty members marked as one.
bool isFolder(const Entry& entry, const std::string& name);

}  // namespace zip

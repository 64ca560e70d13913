#pragma once
// The text of the message box a library shows when an extraction went wrong.
#include <cstddef>
#include <string>

#include "common/extract_types.h"

namespace archiver {

// Empty when there is nothing to tell: all went well, or the user cancelled
// and nothing else failed. At most maxMembers members are named.
std::string failureMessage(const ExtractReport& report, const std::string& archiveName, std::size_t maxMembers = 12);

}  // namespace archiver

#pragma once
// The ZIP engine's entry points: extract into a folder, list, or write the
// members' contents to one sink (the command-line tool's -p).
#include <string>
#include <vector>

#include "common/extract_types.h"

namespace zip {

// Starts with a ZIP signature, or ends in a central directory (a self-extracting program).
bool isZipArchive(const std::string& archivePath);

archiver::ExtractReport extractArchive(const std::string& archivePath, const std::string& destination,
                                       archiver::ExtractCallbacks& callbacks);

// False with a reason when the archive cannot be read.
bool listArchive(const std::string& archivePath, std::vector<archiver::ListedMember>& members, std::string& reason);

// Every file member's content in archive order; outcomes as for extraction.
// Passwords are asked of the callbacks.
archiver::ExtractReport printArchive(const std::string& archivePath, archiver::ByteSink& out,
                                     archiver::ExtractCallbacks& callbacks);

}  // namespace zip

#pragma once
// The ZIP engine's entry points: extract into a folder, list, or write the
// members' contents to one sink (the command-line tool's -p).
#include <string>
#include <vector>

#include "bytes.h"
#include "common/extract_types.h"
#include "zip_directory.h"

namespace zip {

// Starts with a ZIP signature, or ends in a central directory (a self-extracting program).
bool isZipArchive(const std::string& archivePath);

// The member's name as UTF-8: flag bit 11 or a matching Unicode path field, else Shift_JIS
// (but UTF-8 for well-formed UTF-8 names written on Unix or OS X).
std::string memberName(const Entry& entry);

// Decoded names ending in a separator are folders, and so are empty members marked as one.
bool isFolder(const Entry& entry, const std::string& name);

archiver::ExtractReport extractArchive(const std::string& archivePath, const std::string& destination,
                                       archiver::ExtractCallbacks& callbacks);

// False with a reason when the archive cannot be read.
bool listArchive(const std::string& archivePath, std::vector<archiver::ListedMember>& members, std::string& reason);

// Every file member's content in archive order; outcomes as for extraction.
archiver::ExtractReport printArchive(const std::string& archivePath, archiver::ByteSink& out);

}  // namespace zip

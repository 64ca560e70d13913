#pragma once
// Reading whole LZH archives: recognising, listing, extracting into a folder
// and writing members' contents to a sink.
#include <string>
#include <vector>

#include "common/extract_types.h"
#include "common/archive_file.h"

namespace lzh {

// Whether the file holds an LZH archive, possibly behind a self-extracting program.
bool isLzhArchive(const std::string& archivePath);

// Every member into destination (created when missing). A member that fails
// its check is not left behind; one bad member does not stop the others.
archiver::ExtractReport extractArchive(const std::string& archivePath, const std::string& destination,
                                       archiver::ExtractCallbacks& callbacks);

// The content of every file member, in archive order; from a path, later members are decoded
// ahead on up to threads threads (0: one per processor) while every write stays on this one.
archiver::ExtractReport printArchive(const std::string& archivePath, archiver::ByteSink& out, unsigned threads = 0);
archiver::ExtractReport printArchive(archiver::ArchiveFile& archive, archiver::ByteSink& out);
// The same with the decoders' tables and window kept by the caller across archives.
struct Workspace;
archiver::ExtractReport printArchive(archiver::ArchiveFile& archive, archiver::ByteSink& out, Workspace& workspace);

bool listArchive(const std::string& archivePath, std::vector<archiver::ListedMember>& members, std::string& reason);

}  // namespace lzh

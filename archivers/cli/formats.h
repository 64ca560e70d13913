#pragma once
// The archive types the command-line tool reads, recognised by content.
#include <span>
#include <string>
#include <vector>

#include "common/extract_types.h"

namespace cli {

struct ArchiveFormat {
  const char* name;
  bool (*recognise)(const std::string& archivePath);
  archiver::ExtractReport (*extract)(const std::string& archivePath, const std::string& destination,
                                     archiver::ExtractCallbacks& callbacks);
  archiver::ExtractReport (*print)(const std::string& archivePath, archiver::ByteSink& out,
                                   archiver::ExtractCallbacks& callbacks);
  bool (*list)(const std::string& archivePath, std::vector<archiver::ListedMember>& members, std::string& reason);
};

std::span<const ArchiveFormat> archiveFormats();

// The first format that recognises the file, or nullptr.
const ArchiveFormat* formatOf(const std::string& archivePath);

}  // namespace cli

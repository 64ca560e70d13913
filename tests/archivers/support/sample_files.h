#pragma once
// Sets of named files that a test packs with a real archiver and expects back.
#include <filesystem>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "common/extract_types.h"
#include "support/scratch_folder.h"

namespace testing_support {

// Relative name (folders with '/') to content.
using FileMap = std::map<std::string, std::string>;

inline void writeFiles(const std::filesystem::path& root, const FileMap& files) {
  for (const auto& [name, content] : files) writeFile(root / name, content);
}

// Each file is under root with exactly its content. Contents are compared without printing
// them: a failure names the case, the file and both sizes.
inline void expectFiles(const std::filesystem::path& root, const FileMap& files, const std::string& context) {
  for (const auto& [name, content] : files) {
    const std::string found = readFile(root / name);
    EXPECT_TRUE(found == content) << context << ": " << name << " holds " << found.size() << " bytes, expected "
                                  << content.size();
  }
}

// The status of each member of an extraction, by member name.
inline std::map<std::string, archiver::MemberStatus> statusesByName(const archiver::ExtractReport& report) {
  std::map<std::string, archiver::MemberStatus> out;
  for (const auto& member : report.members) out[member.name] = member.status;
  return out;
}

}  // namespace testing_support

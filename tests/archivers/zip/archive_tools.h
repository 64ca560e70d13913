#pragma once
// Runs the archivers that make test archives. CI installs them
// (tools/install-deps.sh); a missing one fails the test, never skips it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/sample_files.h"

namespace zip_testing {

inline std::string quoted(const std::string& text) {
  std::string out = "'";
  for (char c : text) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

// Runs a shell command in a folder; fails the test with the command when it does not succeed.
inline void run(const std::filesystem::path& folder, const std::string& command) {
  const std::string line = "cd " + quoted(folder.string()) + " && " + command + " >/dev/null 2>&1";
  ASSERT_EQ(std::system(line.c_str()), 0) << "failed: " << command << " (tools/install-deps.sh installs it)";
}

// An archiver by name and its command, run in the folder of the files; it writes ../a.zip.
struct Maker {
  const char* name;
  const char* command;
};

// Writes the files under folder/in and packs them there into folder/a.zip.
inline void pack(const std::filesystem::path& folder, const testing_support::FileMap& files, const std::string& command) {
  testing_support::writeFiles(folder / "in", files);
  run(folder / "in", command);
}

}  // namespace zip_testing

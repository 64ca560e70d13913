#pragma once
// Runs an outside tool that makes test archives. A missing tool fails the
// test loudly: the test machines install it.
#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace testing_support {

inline bool toolExists(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs command in folder with its output kept in log; true on exit status 0.
inline bool runIn(const std::string& folder, const std::string& command, const std::string& log) {
  const std::string line = "cd '" + folder + "' && " + command + " >'" + log + "' 2>&1";
  return std::system(line.c_str()) == 0;
}

}  // namespace testing_support

// Stops the test with a clear failure when a tool the tests need is not installed.
#define REQUIRE_TOOL(tool) \
  ASSERT_TRUE(testing_support::toolExists(tool)) << (tool) << " is not installed: run tools/install-deps.sh"

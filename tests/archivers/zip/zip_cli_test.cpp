#include <gtest/gtest.h>

#include <cstdio>

#include "archive_tools.h"
#include "support/scratch_folder.h"
#include "zip_builder.h"

namespace {

using testing_support::ScratchFolder;

struct ToolRun {
  int status;
  std::string output;
};

ToolRun runTool(const std::string& arguments) {
  const std::string command = std::string(TARVOLIN_EXTRACT) + " " + arguments + " 2>/dev/null";
  ToolRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

TEST(ZipCommandLine, RecognisesZipByContentAndPrintsListsAndExtracts) {
  ScratchFolder scratch;
  const std::vector<zip_testing::Member> members = {{.name = "dir/", .content = ""},
                                                    {.name = "dir/one.txt", .content = "first\n", .method = 8},
                                                    {.name = "two.txt", .content = "second\n"}};
  testing_support::writeFile(scratch.path() / "archive.bin", zip_testing::build(members));
  const std::string archive = zip_testing::quoted(scratch / "archive.bin");

  const ToolRun printed = runTool("-p " + archive);
  EXPECT_EQ(printed.status, 0);
  EXPECT_EQ(printed.output, "first\nsecond\n");

  const ToolRun listed = runTool("-l " + archive);
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find("dir/one.txt"), std::string::npos) << listed.output;
  EXPECT_NE(listed.output.find("Deflate"), std::string::npos) << listed.output;

  EXPECT_EQ(runTool(archive + " " + zip_testing::quoted(scratch / "out")).status, 0);
  EXPECT_EQ(testing_support::treeOf(scratch.path() / "out"), (std::vector<std::string>{"dir/", "dir/one.txt", "two.txt"}));
}

TEST(ZipCommandLine, FailsWhenAMemberFails) {
  ScratchFolder scratch;
  testing_support::writeFile(scratch.path() / "bad.zip",
                             zip_testing::build({{.name = "a.txt", .content = "text", .crc = 7}}));
  const ToolRun printed = runTool("-p " + zip_testing::quoted(scratch / "bad.zip"));
  EXPECT_NE(printed.status, 0);
}

}  // namespace

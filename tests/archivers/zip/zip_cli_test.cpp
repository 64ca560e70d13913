/*
 * Runs the extract tool as a child process through popen and checks its exit status and output.
 * Archives come either from zip_builder or from the external zip and 7z tools, and are written
 * into a scratch folder before each run. The runs cover printing with -p, listing with -l and
 * extracting into a folder, a member whose CRC fails, a disk that fills up, and encrypted members
 * opened with a right, a wrong or no --password.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "archive_tools.h"
#include "support/scratch_folder.h"
#include "support/small_disk.h"
#include "zip_builder.h"

namespace {

using testing_support::ScratchFolder;

// status is pclose's wait status, or -1 when the pipe could not be opened; the tests compare it
// only against 0.
struct ToolRun {
  int status;
  std::string output;
};

// The output is standard output, or both streams with errors.
ToolRun runTool(const std::string& arguments, bool errors = false) {
  // Without errors, standard error goes to /dev/null, so the output holds only what the tool
  // printed.
  const std::string command = std::string(TARVOLIN_EXTRACT) + " " + arguments + (errors ? " 2>&1" : " 2>/dev/null");
  ToolRun run{-1, {}};
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  // Reads until fread returns 0, so the tool has finished writing before pclose waits for it.
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) run.output.append(buffer, n);
  run.status = pclose(pipe);
  return run;
}

TEST(ZipCommandLine, RecognisesZipByContentAndPrintsListsAndExtracts) {
  ScratchFolder scratch;
  const std::vector<zip_testing::Member> members = {{.name = "dir/", .content = ""},
                                                    {.name = "dir/one.txt", .content = "first\n", .method = 8},
                                                    {.name = "two.txt", .content = "second\n"}};
  // The file name has no .zip ending, so only its bytes can tell the tool that it is a ZIP
  // archive.
  testing_support::writeFile(scratch.path() / "archive.bin", zip_testing::build(members));
  const std::string archive = zip_testing::quoted(scratch / "archive.bin");

  const ToolRun printed = runTool("-p " + archive);
  EXPECT_EQ(printed.status, 0);
  // The directory prints nothing; the deflated and the stored member print in archive order.
  EXPECT_EQ(printed.output, "first\nsecond\n");

  const ToolRun listed = runTool("-l " + archive);
  EXPECT_EQ(listed.status, 0);
  EXPECT_NE(listed.output.find("dir/one.txt"), std::string::npos) << listed.output;
  // dir/one.txt has method 8, so its line of the listing names the method.
  EXPECT_NE(listed.output.find("Deflate"), std::string::npos) << listed.output;

  EXPECT_EQ(runTool(archive + " " + zip_testing::quoted(scratch / "out")).status, 0);
  EXPECT_EQ(testing_support::treeOf(scratch.path() / "out"), (std::vector<std::string>{"dir/", "dir/one.txt", "two.txt"}));
}

TEST(ZipCommandLine, FailsWhenAMemberFails) {
  ScratchFolder scratch;
  // The declared CRC of 7 does not match the content, so the member fails its check after
  // decoding.
  testing_support::writeFile(scratch.path() / "bad.zip",
                             zip_testing::build({{.name = "a.txt", .content = "text", .crc = 7}}));
  const ToolRun printed = runTool("-p " + zip_testing::quoted(scratch / "bad.zip"));
  EXPECT_NE(printed.status, 0);
}

// Four stored members of 2 MiB onto a disk of 5 MiB: two fit, whatever decodes ahead.
TEST(ZipCommandLine, AFullDiskLeavesWhatOneThreadLeaves) {
  ScratchFolder scratch;
  std::vector<zip_testing::Member> members;
  std::vector<std::pair<std::string, std::string>> fits;
  for (char c = 'a'; c <= 'd'; ++c) {
    members.push_back({.name = std::string{c}, .content = std::string(2 << 20, c)});
    // Two members make 4 MiB, which fits in 5 MiB; a third would need 6.
    if (c <= 'b') fits.emplace_back(members.back().name, members.back().content);
  }
  testing_support::writeFile(scratch.path() / "four.zip", zip_testing::build(members));
  testing_support::expectFullDiskAsOnOneThread(scratch, scratch / "four.zip", 5 * 1024, fits,
                                               "disk full / ディスクがいっぱいです");
}

TEST(ZipCommandLine, OpensEncryptedMembersWithTheGivenPasswordOnly) {
  ScratchFolder scratch;
  testing_support::writeFile(scratch.path() / "in/secret.txt", "secret text\n");
  zip_testing::run(scratch.path() / "in", "zip -q -P Tarvolin-8 ../zipcrypto.zip secret.txt");
  zip_testing::run(scratch.path() / "in", "7z a -tzip -pTarvolin-8 -mem=AES256 ../aes.zip secret.txt");
  for (const std::string name : {"zipcrypto.zip", "aes.zip"}) {
    const std::string archive = zip_testing::quoted(scratch / name);
    const auto out = [&](const std::string& folder) { return scratch.path() / (name + "." + folder); };

    const ToolRun printed = runTool("--password Tarvolin-8 -p " + archive);
    EXPECT_EQ(printed.status, 0) << name;
    EXPECT_EQ(printed.output, "secret text\n") << name;
    EXPECT_EQ(runTool("--password Tarvolin-8 " + archive + " " + zip_testing::quoted(out("right"))).status, 0) << name;
    EXPECT_EQ(testing_support::readFile(out("right") / "secret.txt"), "secret text\n") << name;

    const ToolRun without = runTool(archive + " " + zip_testing::quoted(out("none")), true);
    EXPECT_NE(without.status, 0) << name;
    EXPECT_NE(without.output.find("encrypted"), std::string::npos) << without.output;
    // This password differs from the right one only in letter case, so it has to be rejected.
    const ToolRun wrong = runTool("--password tarvolin-8 " + archive + " " + zip_testing::quoted(out("wrong")), true);
    EXPECT_NE(wrong.status, 0) << name;
    EXPECT_NE(wrong.output.find("wrong password"), std::string::npos) << wrong.output;
    // Neither failed run may leave the member's file behind.
    for (const char* folder : {"none", "wrong"})
      EXPECT_FALSE(std::filesystem::exists(out(folder) / "secret.txt")) << name << " " << folder;
  }
}

}  // namespace

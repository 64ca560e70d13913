// tarvolin-extract on LZH archives, as built: its three commands and its exit status.
#include <gtest/gtest.h>

#include "lzh/lzh_test_support.h"
#include "support/run_tool.h"
#include "support/small_disk.h"
#include "support/scratch_folder.h"

using lzh_test::archive;
using lzh_test::level0;
using lzh_test::level2;
using lzh_test::Member;
using testing_support::readFile;
using testing_support::ScratchFolder;
using testing_support::writeFile;

namespace {

// Exit code and the captured standard output and standard error of one run of the tool.
struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the tool through the shell with each stream sent to a file in the scratch folder, then
// reads both files back. The status is the exit code when the process exited normally and -1
// otherwise, for example when a signal ended it.
ToolRun runTool(const ScratchFolder& scratch, const std::string& arguments) {
  const std::string command = std::string(TARVOLIN_EXTRACT) + " " + arguments + " >'" + (scratch / "stdout") + "' 2>'" +
                              (scratch / "stderr") + "'";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, readFile(scratch / "stdout"), readFile(scratch / "stderr")};
}

// Counts newline characters, so a final line without a newline is not counted; the tests use this
// to check for one listing line per member and a one-line error.
std::size_t lines(const std::string& text) { return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n')); }

}  // namespace

// The archive mixes a level 0 file, a level 2 folder and a level 2 file inside that folder. It is
// listed with -l, printed with -p, and extracted when given only an archive and a target folder.
TEST(TarvolinExtractLzh, ListsPrintsAndExtracts) {
  ScratchFolder scratch;
  Member folder{"docs/", ""};
  // Empty content with -lhd- gives a folder member whose sizes are zero; the listing below expects
  // CRC 00000000 for it.
  folder.method = "-lhd-";
  writeFile(scratch.path() / "a.lzh", archive({level0({"first.txt", "one\n"}), level2(folder), level2({"docs/second.txt", "two\n"})}));

  const ToolRun list = runTool(scratch, "-l " + (scratch / "a.lzh"));
  EXPECT_EQ(list.status, 0) << list.err;
  // Size, packed size, method, CRC-16, time (UTC) and name. The level 0 stamp is DOS local
  // time, so its hour depends on the time zone.
  const std::string first = "           4            4 -lh0-  00009ed7 ";
  ASSERT_EQ(lines(list.out), 3u) << list.out;
  const std::string firstLine = list.out.substr(0, list.out.find('\n'));
  EXPECT_EQ(firstLine.substr(0, first.size()), first) << list.out;
  EXPECT_TRUE(firstLine.ends_with(" first.txt")) << list.out;
  // Level 2 members keep Member's default unixTime of 1'000'000'000, which is 2001-09-09 01:46:40
  // UTC in any time zone, so these lines can be compared whole.
  EXPECT_EQ(list.out.substr(firstLine.size() + 1),
            "           0            0 -lhd-  00000000 2001-09-09 01:46:40 docs/\n"
            "           4            4 -lh0-  00001d06 2001-09-09 01:46:40 docs/second.txt\n");

  const ToolRun print = runTool(scratch, "-p " + (scratch / "a.lzh"));
  EXPECT_EQ(print.status, 0) << print.err;
  // The folder adds nothing, so the output is the two file contents back to back in archive order.
  EXPECT_EQ(print.out, "one\ntwo\n");

  const ToolRun extract = runTool(scratch, (scratch / "a.lzh") + " " + (scratch / "out"));
  EXPECT_EQ(extract.status, 0) << extract.err;
  EXPECT_EQ(readFile(scratch.path() / "out/docs/second.txt"), "two\n");
}

TEST(TarvolinExtractLzh, FailsWithOneLineReason) {
  ScratchFolder scratch;
  Member wrong{"wrong.txt", "content"};
  // Replaces the CRC-16 computed from the content, so header and data disagree whenever the
  // content's own CRC is not 0.
  wrong.crc = 0;
  writeFile(scratch.path() / "bad.lzh", archive({level2(wrong)}));
  writeFile(scratch.path() / "plain.txt", "no archive here");
  const std::string cases[] = {"-p " + (scratch / "bad.lzh"), (scratch / "bad.lzh") + " " + (scratch / "out"),
                               "-l " + (scratch / "plain.txt"), (scratch / "missing.lzh") + " " + (scratch / "out")};
  for (const auto& arguments : cases) {
    const ToolRun run = runTool(scratch, arguments);
    EXPECT_NE(run.status, 0) << arguments;
    EXPECT_EQ(lines(run.err), 1u) << arguments << ": " << run.err;
  }
  // An unknown option must exit with exactly 2, whereas the cases above only need a non-zero
  // status.
  EXPECT_EQ(runTool(scratch, "-x").status, 2);
}

// A member name could set the terminal's title and a method field reset it.
TEST(TarvolinExtractLzh, PrintsNoControlCharactersFromTheArchive) {
  ScratchFolder scratch;
  // The name carries ESC ] 0; ... BEL, the terminal sequence that sets a window title.
  Member titled{"t\x1b]0;owned\x07.txt", "x"};
  Member reset{"reset.txt", "y"};
  // ESC c resets the terminal and ESC [H moves the cursor home.
  reset.method = "\x1b" "c\x1b[H";
  writeFile(scratch.path() / "a.lzh", archive({level2(titled), level2(reset)}));
  // Listing and extraction are both checked, and stdout and stderr are checked together. Raw ESC
  // and BEL must be absent, and at least one byte must be shown as <1B>.
  for (const std::string& arguments : {"-l " + (scratch / "a.lzh"), (scratch / "a.lzh") + " " + (scratch / "out")}) {
    const ToolRun run = runTool(scratch, arguments);
    const std::string shown = run.out + run.err;
    EXPECT_EQ(shown.find_first_of("\x1b\x07"), std::string::npos) << shown;
    EXPECT_NE(shown.find("<1B>"), std::string::npos) << shown;
  }
}

TEST(TarvolinExtractLzh, PrintsTheRareMethodsOfRealArchivers) {
  ScratchFolder scratch;
  const struct {
    const char* file;
    std::uint32_t crc32;
    std::size_t length;
  } cases[] = {{"pmarc124_pm1.pma", 0xb7d0e42c, 25284}, {"pmarc2_pm2.pma", 0x8e2093a7, 18176}, {"lhark04d_lh7.lzh", 0x4e46f4a1, 18092}};
  for (const auto& c : cases) {
    // Printing concatenates every member, so the length and zlib CRC-32 check the whole decoded
    // output of each fixture at once.
    const ToolRun print = runTool(scratch, "-p " + std::string(LZH_FIXTURES) + "/" + c.file);
    EXPECT_EQ(print.status, 0) << c.file << ": " << print.err;
    EXPECT_EQ(print.out.size(), c.length) << c.file;
    EXPECT_EQ(lzh_test::crc32Of(print.out), c.crc32) << c.file;
  }
}

// Four stored members of 2 MiB onto a disk of 5 MiB: two fit, whatever decodes ahead.
TEST(TarvolinExtractLzh, AFullDiskLeavesWhatOneThreadLeaves) {
  ScratchFolder scratch;
  std::vector<std::string> members;
  std::vector<std::pair<std::string, std::string>> fits;
  for (char c = 'a'; c <= 'd'; ++c) {
    // Each member is 2 << 20 bytes, 2 MiB of its own letter.
    const std::string name{c}, content(2 << 20, c);
    members.push_back(level2({name, content}));
    // Only a and b are expected on disk, since two members take 4 MiB and a third would pass 5
    // MiB.
    if (c <= 'b') fits.emplace_back(name, content);
  }
  writeFile(scratch / "four.lzh", archive(members));
  testing_support::expectFullDiskAsOnOneThread(scratch, scratch / "four.lzh", 5 * 1024, fits,
                                               "ディスクがいっぱいです (disk full)");
}

// unlha32.dll as a program uses it: loaded by name, called through Unlha and
// UnlhaW, extracting into folders whose paths hold Japanese characters and a blank.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "base/library_function_win32.h"
#include "lzh/lzh_test_support.h"
#include "support/dialog_answerer_win32.h"
#include "support/owner_window_win32.h"
#include "support/scratch_folder_win32.h"

namespace {

using lzh_test::level0;
using lzh_test::level2;
using testing_support::ansi;
using testing_support::DialogAnswerer;
using testing_support::OwnerWindow;
using testing_support::pathOf;
using testing_support::readFile;
using testing_support::ScratchFolder;
namespace fs = std::filesystem;

using UnlhaFunction = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using UnlhaWFunction = int(WINAPI*)(HWND, LPCWSTR, LPWSTR, DWORD);
using VersionFunction = WORD(WINAPI*)();
using RunningFunction = BOOL(WINAPI*)();

class Unlha32 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { library_ = LoadLibraryW(L"unlha32.dll"); }

  void SetUp() override {
    ASSERT_NE(library_, nullptr) << "unlha32.dll not found beside the test";
    unlha_ = libraryFunction<UnlhaFunction>(library_, "Unlha");
    unlhaW_ = libraryFunction<UnlhaWFunction>(library_, "UnlhaW");
    ASSERT_NE(unlha_, nullptr);
    ASSERT_NE(unlhaW_, nullptr);
  }

  // " e ARCHIVE DEST\" with both paths in double quotes, through the ANSI entry.
  int extractAnsi(const fs::path& archive, const fs::path& destination, std::string* output = nullptr,
                  HWND owner = nullptr) {
    const std::string line = " e \"" + ansi(archive.wstring()) + "\" \"" + ansi(destination.wstring()) + "\\\"";
    std::string buffer(1024, '\0');
    const int code = unlha_(owner, line.c_str(), buffer.data(), 1024);
    if (output) *output = buffer.c_str();
    return code;
  }

  int extractWide(const fs::path& archive, const fs::path& destination, std::wstring* output = nullptr) {
    const std::wstring line = L" e \"" + archive.wstring() + L"\" \"" + destination.wstring() + L"\\\"";
    std::wstring buffer(1024, L'\0');
    const int code = unlhaW_(nullptr, line.c_str(), buffer.data(), 1024);
    if (output) *output = buffer.c_str();
    return code;
  }

  static fs::path write(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  static HMODULE library_;
  UnlhaFunction unlha_ = nullptr;
  UnlhaWFunction unlhaW_ = nullptr;
};

HMODULE Unlha32::library_ = nullptr;

// 表 and ソ end in the byte 0x5C, which is also the folder separator.
std::string shiftJisArchive() {
  return lzh_test::archive({level0({"\x95\x5c\\x.txt", "in 表"}), level2({"\x83\x5c.txt", "ソ"})});
}

TEST_F(Unlha32, ExportsVersionAndRunningState) {
  const auto version = libraryFunction<VersionFunction>(library_, "UnlhaGetVersion");
  const auto running = libraryFunction<RunningFunction>(library_, "UnlhaGetRunning");
  ASSERT_NE(version, nullptr);
  ASSERT_NE(running, nullptr);
  EXPECT_EQ(version(), 300);
  EXPECT_FALSE(running());
}

TEST_F(Unlha32, AnsiEntryExtractsIntoAJapaneseFolderWithABlank) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / pathOf("名前 書庫.lzh"), shiftJisArchive());
  const fs::path destination = scratch.path() / pathOf("展開 先");
  std::string output;
  ASSERT_EQ(extractAnsi(archive, destination, &output), 0) << output;
  EXPECT_EQ(readFile(destination / pathOf("表") / "x.txt"), "in 表");
  EXPECT_EQ(readFile(destination / pathOf("ソ.txt")), "ソ");
  EXPECT_EQ(output, ansi(L"正常に終了しました (2 members)\n"));

  // An archive from a real archiver, through the same entry.
  const fs::path fixture = fs::path(LZH_FIXTURES) / "lha_os2_208_h3_lh5.lzh";
  ASSERT_EQ(extractAnsi(fixture, destination / pathOf("二"), &output), 0) << output;
  EXPECT_EQ(fs::file_size(fs::directory_iterator(destination / pathOf("二"))->path()), 18092u);

  // The rare methods of PMarc and LHARK.
  const std::pair<const char*, std::uint32_t> rare[] = {{"pmarc2_pm2.pma", 0x8e2093a7}, {"lhark04d_lh7.lzh", 0x4e46f4a1}};
  for (const auto& [file, crc32] : rare) {
    const fs::path folder = destination / file;
    ASSERT_EQ(extractAnsi(fs::path(LZH_FIXTURES) / file, folder, &output), 0) << file << ": " << output;
    EXPECT_EQ(lzh_test::crc32Of(readFile(fs::directory_iterator(folder)->path())), crc32) << file;
  }
}

TEST_F(Unlha32, WideEntryReachesFoldersTheAnsiCodePageCannotName) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / L"Ελληνικά 書庫.lzh", shiftJisArchive());
  const fs::path destination = scratch.path() / L"展開 Ελληνικά";
  std::wstring output;
  ASSERT_EQ(extractWide(archive, destination, &output), 0);
  EXPECT_EQ(readFile(destination / pathOf("表") / "x.txt"), "in 表");
  EXPECT_EQ(output, L"正常に終了しました (2 members)\n");
}

// An unpaired surrogate in the destination: a lossy conversion made a folder named with U+FFFD.
TEST_F(Unlha32, RefusesAWideCommandLineThatIsNotValidUtf16) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / "a.lzh", shiftJisArchive());
  const std::wstring line = L" e \"" + archive.wstring() + L"\" \"" + scratch.path().wstring() + L"\\out\xD800\\\"";
  std::wstring buffer(1024, L'\0');
  EXPECT_EQ(unlhaW_(nullptr, line.c_str(), buffer.data(), 1024), 0x801C);
  EXPECT_NE(buffer[0], L'\0');
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
}

TEST_F(Unlha32, RefusesUnknownCommandsWithoutWritingAnything) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / "a.lzh", shiftJisArchive());
  for (const char* command : {" a ", " d ", " -x "}) {
    const std::string line = command + ansi(archive.wstring()) + " " + ansi((scratch.path() / "out").wstring()) + "\\";
    char buffer[256] = {};
    EXPECT_EQ(unlha_(nullptr, line.c_str(), buffer, sizeof buffer), 0x801C) << command;
    EXPECT_NE(buffer[0], '\0');
  }
  EXPECT_EQ(unlha_(nullptr, " e", nullptr, 0), 0x8019);
  EXPECT_FALSE(fs::exists(scratch.path() / "out"));
}

TEST_F(Unlha32, ReportsFailuresInItsOwnMessageBoxAndLeavesNoDamagedFile) {
  ScratchFolder scratch;
  lzh_test::Member bad{"bad.txt", "content"};
  bad.crc = static_cast<std::uint16_t>(lzh_test::crc16Of("content") ^ 1);
  const fs::path archive = write(scratch.path() / pathOf("壊れ.lzh"), lzh_test::archive({level2({"good.txt", "ok"}), level2(bad)}));
  const fs::path destination = scratch.path() / "out";
  {
    DialogAnswerer user("UNLHA32.DLL", {{"bad.txt", IDOK}});
    EXPECT_EQ(extractAnsi(archive, destination), 0x800C);
    ASSERT_TRUE(user.finished());
    EXPECT_NE(user.seen()[0].find("次のファイルを展開できませんでした。"), std::string::npos) << user.seen()[0];
  }
  EXPECT_EQ(readFile(destination / "good.txt"), "ok");
  EXPECT_FALSE(fs::exists(destination / "bad.txt"));

  DialogAnswerer user("UNLHA32.DLL", {{"missing.lzh", IDOK}});
  EXPECT_EQ(extractAnsi(scratch.path() / "missing.lzh", destination), 0x8018);
  EXPECT_TRUE(user.finished());
}

// The member's 64-bit packed size takes the next offset back to its own header:
// extraction, with every file to be overwritten, and listing went round for ever.
TEST_F(Unlha32, APackedSizeBeyondTheFileEndsTheCallAsDamaged) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / "wrap.lzh", lzh_test::wrapsToItself());
  const fs::path destination = scratch.path() / "out";
  fs::create_directories(destination);
  write(destination / "loop.txt", "old");
  {
    DialogAnswerer user("UNLHA32.DLL", {{"loop.txt", 202 /* overwrite all */}, {"wrap.lzh", IDOK}});
    EXPECT_EQ(extractAnsi(archive, destination), 0x8017);
    EXPECT_TRUE(user.finished());
  }
  EXPECT_EQ(readFile(destination / "loop.txt"), "old");
  const std::string line = " l " + ansi(archive.wstring());
  char buffer[1024] = {};
  EXPECT_EQ(unlha_(nullptr, line.c_str(), buffer, sizeof buffer), 0x8017);
}

TEST_F(Unlha32, AsksBeforeReplacingAFile) {
  ScratchFolder scratch;
  const fs::path archive =
      write(scratch.path() / "a.lzh", lzh_test::archive({level2({"a.txt", "new a"}), level2({"b.txt", "new b"})}));
  const fs::path destination = scratch.path() / "out";
  fs::create_directories(destination);
  write(destination / "a.txt", "old a");
  write(destination / "b.txt", "old b");
  DialogAnswerer user("UNLHA32.DLL", {{"a.txt", 205 /* keep both */}, {"b.txt", 203 /* skip */}});
  // A skipped member did not come out: the caller must not take the archive as unpacked whole.
  EXPECT_EQ(extractAnsi(archive, destination), 0x8007);
  ASSERT_TRUE(user.finished());
  EXPECT_NE(user.seen()[0].find("上書きしますか"), std::string::npos);
  EXPECT_EQ(user.seen().size(), 2u) << "a skip is no failure to report: " << user.seen().back();
  EXPECT_EQ(readFile(destination / "a.txt"), "old a");
  EXPECT_EQ(readFile(destination / "b.txt"), "old b");
  // The archive's copy is kept beside the old one under the next free numbered name.
  EXPECT_EQ(readFile(destination / "a (2).txt"), "new a");
  EXPECT_EQ(std::distance(fs::directory_iterator(destination), fs::directory_iterator()), 3);
}

constexpr int kMany = 10000;  // each a file to create: long enough to cancel in the middle

// big.lzh: a.txt, which replaces one already in out/, then kMany small files;
// returns the archive's path.
fs::path longExtraction(const ScratchFolder& scratch) {
  std::vector<std::string> members = {level0({"a.txt", "new a"})};
  for (int i = 0; i < kMany; ++i) members.push_back(level2({"many/" + std::to_string(i) + ".txt", "content " + std::to_string(i)}));
  fs::create_directories(scratch.path() / "out");
  std::ofstream(scratch.path() / "out" / "a.txt", std::ios::binary) << "old a";
  std::ofstream(scratch.path() / "big.lzh", std::ios::binary) << lzh_test::archive(members);
  return scratch.path() / "big.lzh";
}

TEST_F(Unlha32, ProgressWindowCancelsALongExtractionAndLeavesNoPartialFile) {
  ScratchFolder scratch;
  const fs::path archive = longExtraction(scratch);
  const fs::path destination = scratch.path() / "out";
  // The question is answered only after the extraction has run longer than its quiet
  // time (300 ms from the start), so the progress window shows right after it however
  // fast the machine: the pause is a lower bound, not a guess at speed. The window may
  // first show while a.txt is still being written; Cancel waits until it names a member
  // of many/, so that a.txt is whole and kept.
  DialogAnswerer user("UNLHA32.DLL",
                      {{"上書きしますか？\na.txt", 201 /* overwrite */, 500}, {"展開中: big.lzh\nmany", IDCANCEL}});
  EXPECT_EQ(extractAnsi(archive, destination), 0x8020);
  ASSERT_TRUE(user.finished());
  // The amount counts the whole archive: 5 + 10000 × 8 + 38890 digits = 118,895 bytes.
  EXPECT_TRUE(std::regex_search(user.seen().back(), std::regex("\n[0-9]{1,2}%  [0-9]+ / 116 KB\n")))
      << user.seen().back();
  EXPECT_EQ(readFile(destination / "a.txt"), "new a");
  int extracted = 0;
  std::error_code noFolder;  // a cancel inside the first member takes away the folder made for it
  for (const auto& entry : fs::directory_iterator(destination / "many", noFolder)) {
    ++extracted;
    const std::string stem = entry.path().stem().string();
    EXPECT_EQ(readFile(entry.path()), "content " + stem) << "a member left behind unfinished: " << entry.path();
  }
  EXPECT_LT(extracted, kMany);
}

// The question, the progress window and the failure message all belong to the
// caller's window, which is usable again once the call returns.
TEST_F(Unlha32, ItsDialogsBelongToTheCallersWindow) {
  ScratchFolder scratch;
  OwnerWindow caller;
  const fs::path destination = scratch.path() / "out";
  {
    DialogAnswerer user("UNLHA32.DLL", {{"上書きしますか？\na.txt", 201 /* overwrite */, 500}, {"展開中: big.lzh", IDCANCEL}});
    EXPECT_EQ(extractAnsi(longExtraction(scratch), destination, nullptr, caller.get()), 0x8020);
    ASSERT_TRUE(user.finished());
    EXPECT_EQ(user.owners(), (std::vector<HWND>{caller.get(), caller.get()}));
  }
  EXPECT_TRUE(IsWindowEnabled(caller.get()));

  DialogAnswerer user("UNLHA32.DLL", {{"missing.lzh", IDOK}});
  EXPECT_EQ(extractAnsi(scratch.path() / "missing.lzh", destination, nullptr, caller.get()), 0x8018);
  ASSERT_TRUE(user.finished());
  EXPECT_EQ(user.owners(), std::vector<HWND>{caller.get()});
}

}  // namespace

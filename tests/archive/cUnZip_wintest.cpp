// cUnZip over the real unzip32.dll: extraction, both ways of listing and the
// result codes read back as messages.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "archive/cUnZip.h"
#include "archive/unzip_library_win32.h"
#include "support/dialog_answerer_win32.h"
#include "support/scratch_folder_win32.h"
#include "zip/zip_builder.h"

namespace {

using testing_support::pathOf;
using testing_support::readFile;
using testing_support::ScratchFolder;
namespace fs = std::filesystem;

std::string libraryPath() {
  wchar_t program[MAX_PATH];
  GetModuleFileNameW(nullptr, program, MAX_PATH);
  return testing_support::utf8Of(fs::path(program).parent_path() / "unzip32.dll");
}

// The real library, but reporting a version before the search functions, so
// that cUnZip lists through the text listing.
class OldVersion : public archive::Win32UnZipLibrary {
 public:
  using Win32UnZipLibrary::Win32UnZipLibrary;
  std::uint16_t UnZipGetVersion() override { return 79; }
};

class CUnZipOnWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    Member folderFile{"docs/報告 書.txt", std::string(1000, 'a'), 8};
    folderFile.flags = 0x800;  // a UTF-8 name
    archivePath_ = scratch_.path() / pathOf("書庫 一.zip");
    std::ofstream(archivePath_, std::ios::binary) << zip_testing::build({folderFile, {"readme.txt", "hello"}});
  }
  using Member = zip_testing::Member;

  std::string archive() const { return testing_support::utf8Of(archivePath_); }

  ScratchFolder scratch_;
  fs::path archivePath_;
  archive::MessageBoxNotices notices_{nullptr};
};

TEST_F(CUnZipOnWindows, ExtractsThroughTheCommandLineIntoAJapaneseFolder) {
  archive::Win32UnZipLibrary library(libraryPath());
  ASSERT_TRUE(library.loaded());
  archive::cUnZip unzip(library, notices_, "tarvolin");
  const fs::path destination = scratch_.path() / pathOf("展開 先");
  unzip.CommandLine("-e \"" + archive() + "\" \"" + testing_support::utf8Of(destination) + "\\\"");
  EXPECT_EQ(unzip.ReturnCode(), 0);
  EXPECT_EQ(unzip.ErrString(), "");
  EXPECT_EQ(unzip.OutPut(), "正常に終了しました (2 members)\n");
  EXPECT_EQ(readFile(destination / "docs" / pathOf("報告 書.txt")), std::string(1000, 'a'));
  EXPECT_EQ(unzip.Version(), 300);
  EXPECT_FALSE(unzip.Running());
}

TEST_F(CUnZipOnWindows, ListsByTheSearchFunctions) {
  archive::Win32UnZipLibrary library(libraryPath());
  archive::cUnZip unzip(library, notices_, "tarvolin");
  ASSERT_EQ(unzip.SetArcFile(archive()), 2);
  EXPECT_EQ(unzip.FileName(0), "報告 書.txt");
  EXPECT_EQ(unzip.FileOriginal(0), "1,000");
  EXPECT_EQ(unzip.FileDate(1), "03/03/31");
  EXPECT_EQ(unzip.FileTime(1), "13:50:30");
  EXPECT_EQ(unzip.FileType(1), "Store");
  EXPECT_TRUE(unzip.CheckArchive(archive()));
}

TEST_F(CUnZipOnWindows, ListsByTheTextListingOfOlderVersions) {
  OldVersion library(libraryPath());
  archive::cUnZip unzip(library, notices_, "tarvolin");
  ASSERT_EQ(unzip.SetArcFile(archive()), 2) << unzip.OutPut();
  EXPECT_EQ(unzip.FilePath(0), "docs\\");
  EXPECT_EQ(unzip.FileName(0), "報告 書.txt");
  EXPECT_EQ(unzip.FileOriginal(0), "1000");
  EXPECT_EQ(unzip.FileName(1), "readme.txt");
  EXPECT_EQ(unzip.FileOriginal(1), "5");
  EXPECT_EQ(unzip.FileDate(1), "03/03/31");
  EXPECT_EQ(unzip.FileTime(1), "13:50:30");
  EXPECT_EQ(unzip.FileType(1), "Stored");
}

TEST_F(CUnZipOnWindows, FailuresComeBackAsCodesAndMessages) {
  archive::Win32UnZipLibrary library(libraryPath());
  archive::cUnZip unzip(library, notices_, "tarvolin");
  unzip.CommandLine("-q \"" + archive() + "\"");
  EXPECT_EQ(unzip.ReturnCode(), 0x801C);
  EXPECT_EQ(unzip.ErrString(), "ｺﾏﾝﾄﾞ指定が間違っています。");
  EXPECT_EQ(unzip.OutPut(), "");

  const fs::path note = scratch_.path() / "note.txt";
  std::ofstream(note) << "not an archive";
  const std::string text = testing_support::utf8Of(note);
  testing_support::DialogAnswerer user("UNZIP32.DLL", {{"note.txt", IDOK}});
  unzip.CommandLine("-e \"" + text + "\" \"" + scratch_.utf8() + "\\out\\\"");
  EXPECT_EQ(unzip.ReturnCode(), 0x801B);
  EXPECT_EQ(unzip.ErrString(), "指定されたﾌｧｲﾙはZipﾌｧｲﾙではありません。");
  EXPECT_TRUE(user.finished());
}

}  // namespace

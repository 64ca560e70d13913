#include "shell/fileBas_win32.h"


#include <gtest/gtest.h>

#include "common/wide.h"
#include "support/files_win32.h"
#include "support/launcher_process_win32.h"

namespace {

std::string tempRoot() { return tempFolder() + "tarvolin 試験\\"; }

bool copyBeside(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE); }

}  // namespace

TEST(FileBasWin32, FolderExistsWithAndWithoutBackslashAndNeverThrows) {
  const std::string root = tempRoot();
  removeTree(root);
  EXPECT_FALSE(fileBas::folderExists(root));
  ASSERT_TRUE(fileBas::makeFolder(root + "表\\ソフト\\深い"));
  EXPECT_TRUE(fileBas::folderExists(root + "表\\ソフト"));
  EXPECT_TRUE(fileBas::folderExists(root + "表\\ソフト\\"));
  EXPECT_TRUE(fileBas::folderExists(root + "表\\ソフト\\深い  "));
  EXPECT_FALSE(fileBas::folderExists(root + "ない"));
  EXPECT_FALSE(fileBas::folderExists("Q:\\nowhere\\"));
  EXPECT_FALSE(fileBas::folderExists("::<>|"));
  removeTree(root);
}

TEST(FileBasWin32, MakeFolderFailsOnAFileInTheWay) {
  const std::string root = tempRoot();
  removeTree(root);
  ASSERT_TRUE(fileBas::makeFolder(root));
  const std::wstring file = text::widen(root + "file");
  HANDLE handle = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  ASSERT_NE(handle, INVALID_HANDLE_VALUE);
  CloseHandle(handle);
  EXPECT_FALSE(fileBas::makeFolder(root + "file\\sub"));
  EXPECT_FALSE(fileBas::folderExists(root + "file\\sub"));
  removeTree(root);
}

TEST(FileBasWin32, ProgramFolderHoldsTheRunningProgram) {
  const std::string folder = fileBas::programFolder();
  EXPECT_NE(folder.back(), '\\');
  EXPECT_EQ(text::widen(folder) + L"\\", binFolder());
}

TEST(FileBasWin32, SearchPathFindsLibrariesInTheProgramAndSystemFoldersButNotTheCurrentFolder) {
  EXPECT_TRUE(fileBas::isOnSearchPath("kernel32.dll"));
  EXPECT_FALSE(fileBas::isOnSearchPath("no-such-library-here.dll"));

  // A library planted in the current folder is not found...
  const std::string root = tempRoot();
  removeTree(root);
  ASSERT_TRUE(fileBas::makeFolder(root));
  const std::wstring planted = text::widen(root) + L"planted-probe.dll";
  ASSERT_TRUE(copyBeside(binFolder() + L"recorder.exe", planted));
  wchar_t previous[MAX_PATH];
  GetCurrentDirectoryW(MAX_PATH, previous);
  SetCurrentDirectoryW(text::widen(root).c_str());
  EXPECT_FALSE(fileBas::isOnSearchPath("planted-probe.dll"));
  SetCurrentDirectoryW(previous);

  // ...while one beside the program is, with the path it will be loaded from.
  const std::wstring beside = binFolder() + L"planted-probe.dll";
  ASSERT_TRUE(copyBeside(planted, beside));
  const auto found = fileBas::findOnSearchPath("planted-probe.dll");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(text::widen(*found), beside);
  DeleteFileW(beside.c_str());
  removeTree(root);
}

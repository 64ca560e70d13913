#include "shell/fileBas_win32.h"


#include <gtest/gtest.h>

#include "base/wide.h"
#include "support/files_win32.h"
#include "support/launcher_process_win32.h"

namespace {

std::string tempRoot() { return tempFolder() + "tarvolin 試験\\"; }

bool copyBeside(const std::wstring& from, const std::wstring& to) { return CopyFileW(from.c_str(), to.c_str(), FALSE); }

// Starts a program of the host system, as Wine can, and waits for it a while. Its
// exit code does not come back through Wine: callers look at what it did.
// Wine starts a Unix program without handles to it and leaves stray values in their place:
// closing those closed handles of this process, its standard output among them, so every later
// test ran unseen. The caller waits for the program's effect instead.
bool runHostProgram(const std::wstring& program, std::wstring commandLine) {
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  return CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process) != FALSE;
}

bool isFolder(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(text::widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Under Wine: a fresh empty folder that is a drive's root, through a link in
// the prefix's dosdevices. Empty: no entry at all, not even ".".
class EmptyDrive {
  using UnixName = char*(CDECL*)(LPCWSTR);
  static UnixName unixNameFunction() {
    return reinterpret_cast<UnixName>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
  }

 public:
  static bool underWine() { return unixNameFunction() != nullptr; }

  EmptyDrive() {
    const auto unixName = unixNameFunction();
    wchar_t prefix[1024] = {};
    if (!unixName || !GetEnvironmentVariableW(L"WINEPREFIX", prefix, 1024)) return;
    folder_ = tempFolder() + "empty drive " + std::to_string(GetCurrentProcessId());
    CreateDirectoryW(text::widen(folder_).c_str(), nullptr);
    char* target = unixName(text::widen(folder_).c_str());
    if (!target) return;
    const DWORD used = GetLogicalDrives();
    for (wchar_t letter = L'T'; letter <= L'Y' && link_.empty(); ++letter)
      if (!(used & (1u << (letter - L'A')))) {
        link_ = std::wstring(prefix) + L"/dosdevices/" + static_cast<wchar_t>(letter + 32) + L":";
        root_ = std::string(1, static_cast<char>(letter)) + ":\\";
      }
    const std::wstring line = L"ln -s \"" + text::widen(target) + L"\" \"" + link_ + L"\"";
    HeapFree(GetProcessHeap(), 0, target);
    if (link_.empty() || !runHostProgram(L"Z:\\bin\\ln", line)) {
      root_.clear();
      return;
    }
    for (int i = 0; i < 100 && !isFolder(root_); ++i) Sleep(50);
    if (!isFolder(root_)) root_.clear();
  }
  ~EmptyDrive() {
    if (!link_.empty()) runHostProgram(L"Z:\\bin\\rm", L"rm -f \"" + link_ + L"\"");
    RemoveDirectoryW(text::widen(folder_).c_str());
  }
  EmptyDrive(const EmptyDrive&) = delete;
  EmptyDrive& operator=(const EmptyDrive&) = delete;
  // The drive's root (T:\), or empty when no drive could be made.
  const std::string& root() const { return root_; }

 private:
  std::string folder_;
  std::wstring link_;
  std::string root_;
};

}  // namespace

TEST(FileBasWin32, AnEmptyDriveRootIsAnExistingFolderAndTakesNewFolders) {
  if (!EmptyDrive::underWine()) GTEST_SKIP() << "an empty drive can be made only under Wine";
  EmptyDrive drive;
  ASSERT_FALSE(drive.root().empty()) << "no free drive letter could be linked";
  EXPECT_TRUE(fileBas::folderExists(drive.root()));
  EXPECT_TRUE(fileBas::folderExists(drive.root().substr(0, 2)));
  ASSERT_TRUE(fileBas::makeFolder(drive.root() + "新\\中"));
  EXPECT_TRUE(fileBas::folderExists(drive.root() + "新\\中\\"));
  RemoveDirectoryW(text::widen(drive.root() + "新\\中").c_str());
  RemoveDirectoryW(text::widen(drive.root() + "新").c_str());
}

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
  const FileRemovedOnExit removeBeside(beside);
  ASSERT_TRUE(copyBeside(planted, beside));
  const auto found = fileBas::findOnSearchPath("planted-probe.dll");
  ASSERT_TRUE(found.has_value());
  EXPECT_EQ(text::widen(*found), beside);
  removeTree(root);
}

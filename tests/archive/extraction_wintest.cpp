// The Windows side of extraction: each library's result turned into "unpacked
// whole", which alone lets Shift delete an archive, and the panel owning what
// the libraries show.
#include "archive/extraction_win32.h"

#include <gtest/gtest.h>

#include <cwchar>
#include <filesystem>
#include <fstream>
#include <thread>

#include "archive/extraction.h"
#include "archivers/lzh/lzh_test_support.h"
#include "archivers/support/dialog_answerer_win32.h"
#include "archivers/support/owner_window_win32.h"
#include "archivers/support/scratch_folder_win32.h"
#include "base/wide.h"
#include "shell/fileBas_win32.h"
#include "support/fake_host.h"

namespace {

namespace fs = std::filesystem;
using testing_support::DialogAnswerer;
using testing_support::readFile;
using testing_support::ScratchFolder;

std::string besideTest(const char* name) { return fileBas::programFolder() + "\\" + name; }

std::string systemLibrary(const char* name) {
  wchar_t folder[MAX_PATH] = {};
  GetSystemDirectoryW(folder, MAX_PATH);
  return text::narrow(folder) + "\\" + name;
}

// The stand-in library answers every call with this code.
void standInReturns(int code) { SetEnvironmentVariableW(L"TARVOLIN_STAND_IN_RESULT", std::to_wstring(code).c_str()); }

HWND standInOwner() {
  wchar_t owner[32] = {};
  GetEnvironmentVariableW(L"TARVOLIN_STAND_IN_OWNER", owner, 32);
  return reinterpret_cast<HWND>(static_cast<UINT_PTR>(std::wcstoull(owner, nullptr, 10)));
}

// A window standing in for the panel, as the owner of what the libraries show.
using Panel = testing_support::OwnerWindow;

// The extraction rules over the real Windows layer and the given libraries;
// everything else is recorded as FakeHost does.
class LibraryHost : public FakeHost {
 public:
  LibraryHost(std::string lzhLibrary, std::string zipLibrary, HWND panel)
      : lzhLibrary_(std::move(lzhLibrary)), zipLibrary_(std::move(zipLibrary)), panel_(panel) {}
  bool extractLzh(const std::string& archive, const std::string& destination) override {
    return extractLzhWith(lzhLibrary_, panel_, lzhCommandLine(archive, destination));
  }
  bool extractZip(const std::string& archive, const std::string& destination) override {
    return extractZipWith(zipLibrary_, panel_, zipCommandLine(archive, destination));
  }

 private:
  std::string lzhLibrary_;
  std::string zipLibrary_;
  HWND panel_;
};

// LibraryHost with the machine's real folders.
class FolderHost : public LibraryHost {
 public:
  using LibraryHost::LibraryHost;
  bool folderExists(const std::string& path) override { return fileBas::folderExists(path); }
  bool makeFolder(const std::string& path) override { return fileBas::makeFolder(path); }
  bool removeEmptyFolder(const std::string& path) override { return fileBas::removeEmptyFolder(path); }
};

GlobalState stateFor(const std::string& destination) {
  GlobalState state;
  state.lzh_tofolder = destination;
  state.lzh_makefolder = 0;
  state.lzh_openfolder = 0;
  state.lzh_killmode = 0;
  state.lhaAvailable = true;
  state.zipAvailable = true;
  return state;
}

TEST(ExtractionWin32, OnlyALibrarySuccessCountsAsUnpackedWhole) {
  Panel panel;
  std::vector<std::pair<int, bool>> cases{{0, true}, {1, false}, {-1, false}};
  for (int code = 0x8005; code <= 0x8025; ++code) cases.push_back({code, false});  // 0x8007 skip, 0x8020 cancel
  for (const auto& [code, whole] : cases) {
    standInReturns(code);
    SetEnvironmentVariableW(L"TARVOLIN_STAND_IN_OWNER", L"0");
    EXPECT_EQ(extractLzhWith(besideTest("stand_in_archiver.dll"), panel.get(), " e C:\\a.lzh D:\\x\\"), whole) << code;
    EXPECT_EQ(standInOwner(), panel.get()) << "the LZH library's dialogs belong to the panel";
    SetEnvironmentVariableW(L"TARVOLIN_STAND_IN_OWNER", L"0");
    EXPECT_EQ(extractZipWith(besideTest("stand_in_archiver.dll"), panel.get(), "-e C:\\a.zip D:\\x\\"), whole) << code;
    EXPECT_EQ(standInOwner(), panel.get()) << "the ZIP library's dialogs belong to the panel";
  }
}

TEST(ExtractionWin32, ShiftDeletesOnlyWhenEveryArchiveCameOutWhole) {
  Panel panel;
  LibraryHost host(besideTest("stand_in_archiver.dll"), besideTest("stand_in_archiver.dll"), panel.get());
  const GlobalState state = stateFor("D:\\x\\");
  const std::pair<int, std::vector<std::string>> cases[] = {
      {0, {"recycle:C:\\in\\a.lzh|C:\\in\\b.zip"}},
      {0x8007, {}},  // a member skipped by the user
      {0x8020, {}},  // cancelled
      {0x800C, {}},  // a checksum failed
  };
  for (const auto& [code, calls] : cases) {
    standInReturns(code);
    host.calls.clear();
    extractArchives(state, host, {"C:\\in\\a.lzh", "C:\\in\\b.zip"}, 1);
    EXPECT_EQ(host.calls, calls) << code;
  }
}

// Two drops with Shift through the real unlha32.dll: the one where the user
// skipped a member keeps its archive.
TEST(ExtractionWin32, AnArchiveWithASkippedMemberIsKeptAndAWholeOneDeleted) {
  ScratchFolder scratch;
  const fs::path destination = scratch.path() / "out";
  fs::create_directories(destination);
  std::ofstream(destination / "old.txt", std::ios::binary) << "kept";
  std::ofstream(scratch.path() / "skip.lzh", std::ios::binary)
      << lzh_test::archive({lzh_test::level2({"old.txt", "new"}), lzh_test::level2({"other.txt", "o"})});
  std::ofstream(scratch.path() / "whole.lzh", std::ios::binary) << lzh_test::archive({lzh_test::level2({"fresh.txt", "f"})});
  Panel panel;
  LibraryHost host(besideTest("unlha32.dll"), besideTest("unzip32.dll"), panel.get());
  const GlobalState state = stateFor(scratch.utf8() + "\\out\\");
  const std::string skipped = scratch.utf8() + "\\skip.lzh";
  const std::string whole = scratch.utf8() + "\\whole.lzh";

  DialogAnswerer user("UNLHA32.DLL", {{"old.txt", 203 /* skip */}});
  extractArchives(state, host, {skipped}, 1);
  ASSERT_TRUE(user.finished());
  EXPECT_EQ(user.owners(), std::vector<HWND>{panel.get()}) << "the question belongs to the panel";
  extractArchives(state, host, {whole}, 1);

  EXPECT_EQ(host.calls, std::vector<std::string>{"recycle:" + whole});
  EXPECT_EQ(readFile(destination / "old.txt"), "kept");
  EXPECT_EQ(readFile(destination / "other.txt"), "o");
  EXPECT_EQ(readFile(destination / "fresh.txt"), "f");
}

// A second archive dropped while the library waits on the first one's question is refused with the
// library's notice; the folder made for it does not stay behind, and the first comes out once answered.
TEST(ExtractionWin32, AnArchiveTheBusyLibraryRefusedLeavesNoFolderBehind) {
  ScratchFolder scratch;
  const fs::path out = scratch.path() / "out";
  fs::create_directories(out / "first");
  std::ofstream(out / "first" / "old.txt", std::ios::binary) << "kept";
  std::ofstream(scratch.path() / "first.lzh", std::ios::binary)
      << lzh_test::archive({lzh_test::level2({"old.txt", "new"}), lzh_test::level2({"other.txt", "o"})});
  std::ofstream(scratch.path() / "second.lzh", std::ios::binary) << lzh_test::archive({lzh_test::level2({"fresh.txt", "f"})});
  const std::string unlha = besideTest("unlha32.dll");

  // The question of the first waits long enough for the second archive to come.
  DialogAnswerer firstUser("UNLHA32.DLL", {{"old.txt", 203 /* skip */, 4000}});
  std::thread first([&] {
    Panel own;
    extractLzhWith(unlha, own.get(), lzhCommandLine(scratch.utf8() + "\\first.lzh", scratch.utf8() + "\\out\\first\\"));
  });
  const auto asking = [] {
    for (HWND window = FindWindowExW(nullptr, nullptr, nullptr, L"UNLHA32.DLL"); window;
         window = FindWindowExW(nullptr, window, nullptr, L"UNLHA32.DLL"))
      if (IsWindowVisible(window) && IsWindowEnabled(window)) return true;
    return false;
  };
  for (int i = 0; i < 1000 && !asking(); ++i) Sleep(10);
  ASSERT_TRUE(asking()) << "the first archive asked nothing";

  Panel panel;
  FolderHost host(unlha, unlha, panel.get());
  GlobalState state = stateFor(scratch.utf8() + "\\out\\");
  state.lzh_makefolder = 1;
  DialogAnswerer user("UNLHA32.DLL", {{"別の書庫を展開しています。", IDOK}});
  extractArchives(state, host, {scratch.utf8() + "\\second.lzh"}, 0);
  EXPECT_TRUE(user.finished()) << "no notice that the library is busy";
  EXPECT_FALSE(fs::exists(out / "second")) << "the refused archive's folder stayed";

  first.join();
  EXPECT_TRUE(firstUser.finished());
  EXPECT_EQ(readFile(out / "first" / "old.txt"), "kept");
  EXPECT_EQ(readFile(out / "first" / "other.txt"), "o");
}

// The probe reads the export names of the mapped file: a name counts whole and as written,
// and a file that is no program, or one with no exports at all, has no entry.
TEST(ExtractionWin32, TheEntryProbeMatchesWholeExportNames) {
  const std::string unlha = besideTest("unlha32.dll");
  EXPECT_TRUE(libraryHasEntry(unlha, "UnlhaW"));
  EXPECT_FALSE(libraryHasEntry(unlha, "Unlh"));
  EXPECT_FALSE(libraryHasEntry(unlha, "unlha"));
  EXPECT_FALSE(libraryHasEntry(unlha, "UnZip"));
  EXPECT_FALSE(libraryHasEntry(besideTest("recorder.exe"), "Unlha")) << "a program without exports";
  ScratchFolder scratch;
  std::ofstream(scratch.path() / "text.dll", std::ios::binary) << "MZ but no program follows";
  EXPECT_FALSE(libraryHasEntry(scratch.utf8() + "\\text.dll", "Unlha"));
}

TEST(ExtractionWin32, ALibraryWithoutItsEntryPointIsAbsentAndReportedOverThePanel) {
  const std::string foreign = systemLibrary("version.dll");  // loads, but has no Unlha or UnZip
  EXPECT_FALSE(libraryHasEntry(foreign, "Unlha"));
  EXPECT_FALSE(libraryHasEntry(besideTest("missing.dll"), "Unlha"));
  EXPECT_TRUE(libraryHasEntry(besideTest("unlha32.dll"), "Unlha"));
  EXPECT_TRUE(libraryHasEntry(besideTest("unzip32.dll"), "UnZip"));
  EXPECT_EQ(findArchiverLibrary("unlha32.dll"), besideTest("unlha32.dll"));
  EXPECT_EQ(findArchiverLibrary("unzip32.dll"), besideTest("unzip32.dll"));
  EXPECT_EQ(findArchiverLibrary("version.dll"), std::nullopt) << "found, but without UnZip";

  Panel panel;
  for (const std::string& library : {foreign, besideTest("missing.dll")}) {
    DialogAnswerer user("Tarvolin", {{"解凍ライブラリを読み込めませんでした。", IDOK}, {"解凍ライブラリを読み込めませんでした。", IDOK}});
    EXPECT_FALSE(extractLzhWith(library, panel.get(), " e C:\\a.lzh D:\\x\\"));
    EXPECT_FALSE(extractZipWith(library, panel.get(), "-e C:\\a.zip D:\\x\\"));
    ASSERT_TRUE(user.finished()) << library;
    const auto seen = user.seen();
    EXPECT_NE(seen[0].find(library), std::string::npos) << seen[0];
    EXPECT_EQ(user.owners(), (std::vector<HWND>{panel.get(), panel.get()})) << library;
  }
}

}  // namespace

// unzip32.dll as programs use it: loaded by name, extracting through UnZip and
// UnZipW into folders with Japanese names and blanks, listing, searching, and
// answering each failure with its result code.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "base/library_function_win32.h"
#include "support/dialog_answerer_win32.h"
#include "support/owner_window_win32.h"
#include "support/scratch_folder_win32.h"
#include "zip/zip_builder.h"

namespace {

using testing_support::ansi;
using testing_support::DialogAnswerer;
using testing_support::OwnerWindow;
using testing_support::pathOf;
using testing_support::readFile;
using testing_support::ScratchFolder;
using zip_testing::Member;
namespace fs = std::filesystem;

using UnZipFunction = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using UnZipWFunction = int(WINAPI*)(HWND, LPCWSTR, LPWSTR, DWORD);
using CheckFunction = BOOL(WINAPI*)(LPCSTR, int);
using OpenFunction = HANDLE(WINAPI*)(HWND, LPCSTR, DWORD);
using FindFirstFunction = int(WINAPI*)(HANDLE, LPCSTR, void*);
using FindNextFunction = int(WINAPI*)(HANDLE, void*);
using CloseFunction = int(WINAPI*)(HANDLE);
using GetFlagFunction = BOOL(WINAPI*)();
using SetFlagFunction = BOOL(WINAPI*)(BOOL);

constexpr int kSkipButton = 302;  // スキップ of the password dialog

// Binary mode keeps the bytes exactly as given, and returning the path lets a test write and name
// a file in one expression.
fs::path write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// 表 in Shift_JIS ends in 0x5C, the folder separator; Japanese Windows writes such names without a flag.
std::string japaneseArchive() {
  // Bit 11 (0x800) of the ZIP general purpose flags marks a name as UTF-8, so the Greek name is
  // read that way while the Shift_JIS name carries no flag; "dir/" with no content is a directory
  // entry.
  Member flagged{"Ελληνικά.txt", "greek"};
  flagged.flags = 0x800;
  return zip_testing::build({{"\x95\x5c\\x.txt", "in 表", 8}, flagged, {"dir/", ""}});
}

// The library is loaded once for the suite and shared by all its tests; each test stops at once if
// it was not found.
class UnZip32 : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { library_ = LoadLibraryW(L"unzip32.dll"); }
  void SetUp() override { ASSERT_NE(library_, nullptr) << "unzip32.dll not found beside the test"; }

  // EXPECT rather than ASSERT because ASSERT_* can only stand in a function returning void; a
  // missing export is reported by its name.
  template <class Function>
  static Function get(const char* name) {
    const auto function = libraryFunction<Function>(library_, name);
    EXPECT_NE(function, nullptr) << name;
    return function;
  }

  // Calls the ANSI entry with a 4096-byte output buffer; the text handed back stops at the first
  // zero byte.
  static int unzip(const std::string& line, std::string* output = nullptr, HWND owner = nullptr) {
    std::string buffer(4096, '\0');
    const int code = get<UnZipFunction>("UnZip")(owner, line.c_str(), buffer.data(), 4096);
    if (output) *output = buffer.c_str();
    return code;
  }

  // Builds -e "ARCHIVE" "DEST\" with both paths converted to the ANSI code page and the
  // destination closed by a backslash inside its quotes.
  static std::string extractLine(const fs::path& archive, const fs::path& destination) {
    return "-e \"" + ansi(archive.wstring()) + "\" \"" + ansi(destination.wstring()) + "\\\"";
  }

  static HMODULE library_;
};

HMODULE UnZip32::library_ = nullptr;

TEST_F(UnZip32, ExportsEveryFunctionItsCallersUse) {
  for (const char* name : {"UnZip", "UnZipW", "UnZipGetVersion", "UnZipGetRunning", "UnZipGetBackGroundMode",
                           "UnZipSetBackGroundMode", "UnZipGetCursorMode", "UnZipSetCursorMode", "UnZipCheckArchive",
                           "UnZipConfigDialog", "UnZipOpenArchive", "UnZipFindFirst", "UnZipFindNext", "UnZipCloseArchive"})
    EXPECT_NE(GetProcAddress(library_, name), nullptr) << name;
  EXPECT_EQ(get<WORD(WINAPI*)()>("UnZipGetVersion")(), 300);
  EXPECT_FALSE(get<GetFlagFunction>("UnZipGetRunning")());
  // The names are UnZipSet or UnZipGet, then BackGround or Cursor, then Mode; each flag is read
  // back after TRUE and after FALSE, which leaves it FALSE for later tests sharing the library.
  for (const char* mode : {"BackGround", "Cursor"}) {
    const auto setter = get<SetFlagFunction>((std::string("UnZipSet") + mode + "Mode").c_str());
    const auto getter = get<GetFlagFunction>((std::string("UnZipGet") + mode + "Mode").c_str());
    setter(TRUE);
    EXPECT_TRUE(getter()) << mode;
    setter(FALSE);
    EXPECT_FALSE(getter()) << mode;
  }
}

TEST_F(UnZip32, AnsiAndWideEntriesExtractIntoJapaneseFoldersWithBlanks) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / pathOf("名前 書庫.zip"), japaneseArchive());
  const fs::path destination = scratch.path() / pathOf("展開 先");
  std::string output;
  ASSERT_EQ(unzip(extractLine(archive, destination), &output), 0) << output;
  EXPECT_EQ(readFile(destination / pathOf("表") / "x.txt"), "in 表");
  // The flagged Greek name reaches the disk whole even though the call went through the ANSI
  // entry.
  EXPECT_EQ(readFile(destination / L"Ελληνικά.txt"), "greek");
  EXPECT_TRUE(fs::is_directory(destination / "dir"));
  EXPECT_EQ(output, ansi(L"正常に終了しました (3 members)\n"));

  const fs::path wideDestination = scratch.path() / L"展開 Ελληνικά";
  // This destination holds Greek letters and reaches UnZipW as wide text, with no ANSI conversion
  // on the way.
  const std::wstring line = L"-e \"" + archive.wstring() + L"\" \"" + wideDestination.wstring() + L"\\\"";
  std::wstring wideOutput(1024, L'\0');
  ASSERT_EQ(get<UnZipWFunction>("UnZipW")(nullptr, line.c_str(), wideOutput.data(), 1024), 0);
  EXPECT_EQ(readFile(wideDestination / pathOf("表") / "x.txt"), "in 表");
}

// An unpaired surrogate in the destination: a lossy conversion made a folder named with U+FFFD.
TEST_F(UnZip32, RefusesWideTextThatIsNotValidUtf16) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / "a.zip", japaneseArchive());
  const std::wstring line = L"-e \"" + archive.wstring() + L"\" \"" + scratch.path().wstring() + L"\\out\xD800\\\"";
  std::wstring buffer(1024, L'\0');
  EXPECT_EQ(get<UnZipWFunction>("UnZipW")(nullptr, line.c_str(), buffer.data(), 1024), 0x801C);
  EXPECT_NE(buffer[0], L'\0');
  // Only a.zip is in scratch: the call made no folder at all, not even one with a replaced
  // character.
  EXPECT_EQ(std::distance(fs::directory_iterator(scratch.path()), fs::directory_iterator()), 1);
  // A lone low surrogate after the archive path: opening gives no handle and checking gives FALSE,
  // the same refusal as the extraction above.
  const std::wstring unpaired = archive.wstring() + L"\xDC00";
  EXPECT_EQ(get<HANDLE(WINAPI*)(HWND, LPCWSTR, DWORD)>("UnZipOpenArchiveW")(nullptr, unpaired.c_str(), 0), nullptr);
  EXPECT_FALSE(get<BOOL(WINAPI*)(LPCWSTR, int)>("UnZipCheckArchiveW")(unpaired.c_str(), 0));
}

// ¥ is no separator, but code page 932 maps it by best fit to the backslash's byte: an
// ANSI caller would read a name that climbs out of the destination.
TEST_F(UnZip32, AnsiTextNeverTurnsYenSignsIntoBackslashes) {
  ScratchFolder scratch;
  Member yen{"¥..¥..¥evil.txt", "evil"};
  yen.flags = 0x800;
  const fs::path archive = write(scratch.path() / "yen.zip", zip_testing::build({yen}));
  std::string listing;
  // The listing must show each ¥ as ?, never as the backslash that would turn the name into steps
  // up the folder tree.
  ASSERT_EQ(unzip("-l \"" + ansi(archive.wstring()) + "\"", &listing), 0);
  EXPECT_EQ(listing.find("\\..\\..\\evil.txt"), std::string::npos) << listing;
  EXPECT_NE(listing.find("?..?..?evil.txt"), std::string::npos) << listing;

  const HANDLE handle = get<OpenFunction>("UnZipOpenArchive")(nullptr, ansi(archive.wstring()).c_str(), 0);
  ASSERT_NE(handle, nullptr);
  std::uint8_t record[558];
  ASSERT_EQ(get<FindFirstFunction>("UnZipFindFirst")(handle, "*.*", record), 0);
  // The search record carries the same ? replacements at the name offset 26.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(record + 26)), "?..?..?evil.txt");
  get<CloseFunction>("UnZipCloseArchive")(handle);

  ASSERT_EQ(unzip(extractLine(archive, scratch.path() / "out")), 0);
  // Extraction keeps each ¥ inside one file name within out, not as a separator.
  EXPECT_EQ(readFile(scratch.path() / "out" / L"¥..¥..¥evil.txt"), "evil");
}

TEST_F(UnZip32, EachFailureHasItsResultCode) {
  ScratchFolder scratch;
  Member encrypted{"secret.txt", "xxxx"};
  // Flag bit 0 marks a member as encrypted and method 12 is bzip2 in the ZIP format; a CRC of 1
  // does not match the content.
  encrypted.flags = 1;
  Member bzip2{"packed.txt", "data"};
  bzip2.method = 12;
  bzip2.packed = "BZh9";
  Member wrongCrc{"crc.txt", "content"};
  wrongCrc.crc = 1;
  const fs::path text = write(scratch.path() / "plain.txt", "just text, no archive");
  // No central directory, and the local headers break off inside the second member's header.
  const std::string streamed = zip_testing::build({{"one.txt", "one"}, {"two.txt", "two"}}, {.central = false});
  // With no central directory, find meets the second local header's copy of the name; cutting five
  // bytes before it leaves that header's fixed fields incomplete.
  const std::string cut = streamed.substr(0, streamed.find("two.txt") - 5);
  const struct {
    const char* name;
    std::string bytes;
    int code;
    const char* shown;  // in the library's message box
  } cases[] = {
      {"enc.zip", zip_testing::build({{"ok.txt", "ok"}, encrypted}), 0x800A, "secret.txt"},
      {"bz.zip", zip_testing::build({bzip2, {"ok.txt", "ok"}}), 0x8009, "packed.txt"},
      {"crc.zip", zip_testing::build({wrongCrc}), 0x800C, "crc.txt"},
      {"plain.txt", "just text, no archive", 0x801B, "plain.txt"},
      {"cut.zip", cut, 0x8017, "cut.zip"},
  };
  // This answerer lives across the whole loop and presses Skip on the password prompt, which only
  // enc.zip raises; each case's own answerer then dismisses the failure box that names its text.
  DialogAnswerer skipping("パスワードの入力", {{"secret.txt", kSkipButton}});  // the encrypted member's prompt
  for (const auto& c : cases) {
    const fs::path archive = write(scratch.path() / c.name, c.bytes);
    const fs::path destination = scratch.path() / (std::string("out-") + c.name);
    DialogAnswerer user("UNZIP32.DLL", {{c.shown, IDOK}});
    EXPECT_EQ(unzip(extractLine(archive, destination)), c.code) << c.name;
    EXPECT_TRUE(user.finished()) << c.name;
  }
  EXPECT_TRUE(skipping.finished());
  // A failing member leaves the others in enc.zip, bz.zip and cut.zip extracted, while the member
  // with the wrong CRC leaves no file behind.
  EXPECT_EQ(readFile(scratch.path() / "out-enc.zip" / "ok.txt"), "ok");  // the others still come out
  EXPECT_EQ(readFile(scratch.path() / "out-bz.zip" / "ok.txt"), "ok");
  EXPECT_FALSE(fs::exists(scratch.path() / "out-crc.zip" / "crc.txt"));
  EXPECT_EQ(readFile(scratch.path() / "out-cut.zip" / "one.txt"), "one");

  DialogAnswerer user("UNZIP32.DLL", {{"missing.zip", IDOK}});
  EXPECT_EQ(unzip(extractLine(scratch.path() / "missing.zip", scratch.path() / "out")), 0x8018);
  EXPECT_TRUE(user.finished());
  EXPECT_EQ(unzip("-x a.zip b\\"), 0x801C);
  EXPECT_EQ(unzip("-e"), 0x8019);
}

TEST_F(UnZip32, ASkippedMemberIsReportedBySkipCodeWithoutAMessage) {
  ScratchFolder scratch;
  const fs::path archive =
      write(scratch.path() / "a.zip", zip_testing::build({{"a.txt", "new a"}, {"b.txt", "new b"}, {"c.txt", "new c"}}));
  // The question's own words before the name: the progress window may show the name too.
  const auto question = [](const char* name) { return std::string("上書きしますか？\n") + name; };
  // Skipping one member gives 0x8007 even with b and c overwritten; Skip all and Overwrite all
  // each answer once for all three, the first leaving c old and giving 0x8007, the second giving
  // 0.
  const struct {
    std::vector<DialogAnswerer::Step> answers;
    int code;
    const char* c;  // what c.txt holds afterwards
  } cases[] = {
      {{{question("a.txt"), 203 /* skip */}, {question("b.txt"), 201 /* overwrite */}, {question("c.txt"), 201}}, 0x8007, "new c"},
      {{{question("a.txt"), 204 /* skip all */}}, 0x8007, "old c"},
      {{{question("a.txt"), 202 /* overwrite all */}}, 0, "new c"},
  };
  for (const auto& c : cases) {
    const fs::path destination = scratch.path() / "out";
    // Each case starts from a fresh out holding three old files, so every member meets an existing
    // file.
    fs::remove_all(destination);
    fs::create_directories(destination);
    for (const char* name : {"a.txt", "b.txt", "c.txt"}) write(destination / name, std::string("old ") + name[0]);
    DialogAnswerer user("UNZIP32.DLL", c.answers);
    EXPECT_EQ(unzip(extractLine(archive, destination)), c.code) << c.c;
    ASSERT_TRUE(user.finished());
    // After a skip the library shows no failure message, so the messages seen are exactly the
    // questions answered.
    EXPECT_EQ(user.seen().size(), c.answers.size()) << "no message beyond the questions: " << user.seen().back();
    EXPECT_EQ(readFile(destination / "c.txt"), c.c);
  }
}

// The question, the progress window and the failure message all belong to the
// caller's window, which is usable again once the call returns.
TEST_F(UnZip32, ItsDialogsBelongToTheCallersWindow) {
  ScratchFolder scratch;
  OwnerWindow caller;
  std::vector<Member> members{{"a.txt", "new a"}};
  // Each a file to create: long enough to cancel in the middle.
  for (int i = 0; i < 10000; ++i) members.push_back({"many/" + std::to_string(i) + ".txt", "content"});
  const fs::path archive = write(scratch.path() / "big.zip", zip_testing::build(members));
  const fs::path destination = scratch.path() / "out";
  fs::create_directories(destination);
  write(destination / "a.txt", "old a");
  {
    // The question is answered after the quiet time (300 ms from the start), so the
    // progress window shows at the next member.
    DialogAnswerer user("UNZIP32.DLL", {{"上書きしますか？\na.txt", 201 /* overwrite */, 500}, {"展開中: big.zip", IDCANCEL}});
    EXPECT_EQ(unzip(extractLine(archive, destination), nullptr, caller.get()), 0x8020);
    ASSERT_TRUE(user.finished());
    // Two dialogs were answered, the question and the progress window, and both named the caller's
    // window as owner.
    EXPECT_EQ(user.owners(), (std::vector<HWND>{caller.get(), caller.get()}));
  }
  EXPECT_TRUE(IsWindowEnabled(caller.get()));

  DialogAnswerer user("UNZIP32.DLL", {{"missing.zip", IDOK}});
  EXPECT_EQ(unzip(extractLine(scratch.path() / "missing.zip", destination), nullptr, caller.get()), 0x8018);
  ASSERT_TRUE(user.finished());
  // The failure message for a missing archive is owned by the caller's window too.
  EXPECT_EQ(user.owners(), std::vector<HWND>{caller.get()});
}

// Sets a file's modification time to a time on the user's own clock.
void setLocalWriteTime(const fs::path& path, SYSTEMTIME local) {
  // The null zone argument converts from the current time zone to UTC; the FILETIME is then set as
  // the last-write time only, for which FILE_WRITE_ATTRIBUTES access is enough.
  SYSTEMTIME utc{};
  FILETIME time{};
  ASSERT_TRUE(TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc));
  ASSERT_TRUE(SystemTimeToFileTime(&utc, &time));
  const HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_TRUE(SetFileTime(file, nullptr, nullptr, &time));
  CloseHandle(file);
}

// The user chooses knowing both files, as Explorer shows them: size and time, local time.
TEST_F(UnZip32, TheQuestionShowsSizeAndTimeOfBothFiles) {
  ScratchFolder scratch;
  // "the archive's a" is 15 bytes, the size the question quotes for the archive's file.
  const fs::path archive = write(scratch.path() / "a.zip", zip_testing::build({{"a.txt", "the archive's a"}}));
  const fs::path destination = scratch.path() / "out";
  fs::create_directories(destination);
  write(destination / "a.txt", std::string(1234, 'o'));
  // SYSTEMTIME order: year 2026, month 12, day of week 0, day 13, then 18:39:05 and 0 ms; the
  // question shows minutes only, 2026/12/13 18:39.
  setLocalWriteTime(destination / "a.txt", {2026, 12, 0, 13, 18, 39, 5, 0});
  // The member's DOS stamp is local time already: 2003-03-31 13:50:30.
  DialogAnswerer user("UNZIP32.DLL", {{"既存のファイル: 1,234 バイト  2026/12/13 18:39\n書庫のファイル: 15 バイト  2003/03/31 13:50\n",
                                      203 /* skip */}});
  // Skipping the only member gives 0x8007 and leaves the 1,234-byte file as it was.
  EXPECT_EQ(unzip(extractLine(archive, destination)), 0x8007);
  ASSERT_TRUE(user.finished()) << (user.seen().empty() ? "no question" : user.seen().back());
  EXPECT_EQ(readFile(destination / "a.txt"), std::string(1234, 'o'));
}

TEST_F(UnZip32, ListsSearchesAndChecksArchives) {
  ScratchFolder scratch;
  const fs::path archive = write(scratch.path() / pathOf("一覧 書庫.zip"), japaneseArchive());
  std::string listing;
  // The first member's line has its name in the ANSI code page followed by a blank, and a dashed
  // separator starts a line of its own.
  ASSERT_EQ(unzip("-l \"" + ansi(archive.wstring()) + "\"", &listing), 0);
  EXPECT_NE(listing.find(ansi(L"表\\x.txt ")), std::string::npos) << listing;
  EXPECT_NE(listing.find("\n--------------"), std::string::npos);

  const HANDLE handle = get<OpenFunction>("UnZipOpenArchive")(nullptr, ansi(archive.wstring()).c_str(), 0);
  ASSERT_NE(handle, nullptr);
  std::uint8_t record[558];
  std::vector<std::string> names;
  // FindFirst and then FindNext return 0 for each member found and nonzero at the end; each
  // record's name sits at offset 26.
  for (int found = get<FindFirstFunction>("UnZipFindFirst")(handle, "*.*", record); found == 0;
       found = get<FindNextFunction>("UnZipFindNext")(handle, record))
    names.push_back(reinterpret_cast<const char*>(record + 26));
  // Names come in archive order, in the ANSI code page, and the directory keeps its trailing
  // slash.
  EXPECT_EQ(names, (std::vector<std::string>{ansi(L"表\\x.txt"), ansi(L"Ελληνικά.txt"), "dir/"}));
  // *.TXT matches x.txt regardless of case, so the record is that member's again and its first
  // byte is the low byte of its original size.
  ASSERT_EQ(get<FindFirstFunction>("UnZipFindFirst")(handle, "*.TXT", record), 0);
  EXPECT_EQ(record[0], 6);  // "in 表" is six bytes
  EXPECT_EQ(get<CloseFunction>("UnZipCloseArchive")(handle), 0);
  EXPECT_NE(get<CloseFunction>("UnZipCloseArchive")(handle), 0);  // a closed handle is refused, not a crash
  // A handle that UnZipOpenArchive never returned is refused with a nonzero result.
  EXPECT_NE(get<FindNextFunction>("UnZipFindNext")(reinterpret_cast<HANDLE>(0x1234), record), 0);
  // A path that does not exist gives no handle.
  EXPECT_EQ(get<OpenFunction>("UnZipOpenArchive")(nullptr, "Z:\\no\\such.zip", 0), nullptr);

  Member wrongCrc{"crc.txt", "content"};
  wrongCrc.crc = 1;
  const fs::path damaged = write(scratch.path() / "crc.zip", zip_testing::build({wrongCrc}));
  const auto check = get<CheckFunction>("UnZipCheckArchive");
  EXPECT_TRUE(check(ansi(archive.wstring()).c_str(), 0));
  EXPECT_TRUE(check(ansi(damaged.wstring()).c_str(), 0));   // its directory is whole
  EXPECT_FALSE(check(ansi(damaged.wstring()).c_str(), 2));  // its data is not
  EXPECT_FALSE(check(ansi((scratch.path() / "none.zip").wstring()).c_str(), 0));
}

// The archives zip and 7z made before the run (make_encrypted_archives.sh), through drive Z:.
fs::path encryptedArchive(const char* name) {
  // TARVOLIN_ENCRYPTED_ARCHIVES is a slash-separated path; it gets the Z: prefix and its slashes
  // are turned into backslashes.
  std::string path = std::string("Z:") + TARVOLIN_ENCRYPTED_ARCHIVES + "/" + name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return pathOf(path);
}

TEST_F(UnZip32, AsksForThePasswordAgainUntilItFits) {
  // The ZipCrypto and the AES archive go through the same retry.
  for (const char* name : {"zipcrypto.zip", "aes.zip"}) {
    ScratchFolder scratch;
    const fs::path destination = scratch.path() / pathOf("展開 先");
    // The first prompt is given a wrong password; the library asks again with a line saying the
    // password was wrong, and the second answer opens the member.
    DialogAnswerer user("パスワードの入力", {{name, IDOK, 0, "wrong"}, {"パスワードが違います。", IDOK, 0, "Tarvolin-8"}});
    std::string output;
    EXPECT_EQ(unzip(extractLine(encryptedArchive(name), destination), &output), 0) << name << output;
    EXPECT_TRUE(user.finished()) << name;
    const auto seen = user.seen();
    ASSERT_EQ(seen.size(), 2u) << name;
    // The first prompt must not already carry the wrong-password line.
    EXPECT_EQ(seen[0].find("パスワードが違います。"), std::string::npos) << seen[0];
    const std::string expected = std::string(name) == "aes.zip" ? "AES の中身\n" : "ZipCrypto の中身\n";
    const fs::path member = destination / (std::string(name) == "aes.zip" ? "aes.txt" : "secret.txt");
    EXPECT_EQ(readFile(member), expected) << name;
  }
}

TEST_F(UnZip32, SkipLeavesTheEncryptedMemberOutAndCancelStopsTheRun) {
  ScratchFolder scratch;
  const fs::path archive = encryptedArchive("mixed.zip");
  {
    DialogAnswerer prompt("パスワードの入力", {{"secret.txt", kSkipButton}});
    DialogAnswerer failure("UNZIP32.DLL", {{"secret.txt", IDOK}});
    // Skip on the prompt leaves secret.txt out and ends the run with 0x800A after a failure box
    // naming it, while plain.txt still comes out.
    EXPECT_EQ(unzip(extractLine(archive, scratch.path() / "skip")), 0x800A);
    EXPECT_TRUE(prompt.finished());
    EXPECT_TRUE(failure.finished());
  }
  EXPECT_EQ(readFile(scratch.path() / "skip" / "plain.txt"), "plain\n");
  EXPECT_FALSE(fs::exists(scratch.path() / "skip" / "secret.txt"));

  DialogAnswerer prompt("パスワードの入力", {{"secret.txt", IDCANCEL}});
  // Cancel on the password prompt ends the whole run with 0x8020, the code that cancelling the
  // progress window gives too.
  EXPECT_EQ(unzip(extractLine(archive, scratch.path() / "cancel")), 0x8020);
  EXPECT_TRUE(prompt.finished());
  EXPECT_FALSE(fs::exists(scratch.path() / "cancel" / "secret.txt"));
}

}  // namespace

// unzip32.dll: our ZIP engine behind the functions programs have long called
// to extract ZIP archives. Command lines: "-e ARCHIVE DEST\" extracts every
// member into DEST, "-l ARCHIVE" lists them; the search functions walk the list.
#include <windows.h>

#include <atomic>

#include "library/library_call_win32.h"
#include "library/result_codes.h"
#include "unzip32/archive_search_win32.h"
#include "zip/zip_extract.h"

namespace {

constexpr WORD kVersion = 300;  // 3.00; 80 and later have the search functions
constexpr int kCheckFullCrc = 2;

std::atomic<bool> backgroundMode{false};
std::atomic<bool> cursorMode{false};

const archiver::LibraryInfo& library() {
  static const archiver::LibraryInfo info{
      L"UNZIP32.DLL", {{"-e"}, {"-l"}}, zip::isZipArchive, zip::extractArchive, zip::listArchive};
  return info;
}

// Discards what it is given: the full check only wants the CRCs compared.
class NoOutput : public archiver::ByteSink {
 public:
  bool write(const std::uint8_t*, std::size_t) override { return true; }
};

archiver::CallResult run(HWND hwnd, const std::string& commandLine) {
  const HCURSOR previous = cursorMode ? SetCursor(LoadCursorW(nullptr, IDC_WAIT)) : nullptr;
  auto result = archiver::runCommandLine(library(), hwnd, commandLine);
  if (previous) SetCursor(previous);
  return result;
}

BOOL checkArchive(const std::string& path, int mode) {
  if (!zip::isZipArchive(path)) return FALSE;
  if ((mode & 3) == kCheckFullCrc) {
    NoOutput nothing;
    archiver::ExtractCallbacks noPassword;
    return zip::printArchive(path, nothing, noPassword).ok();
  }
  std::vector<archiver::ListedMember> members;
  std::string reason;
  return zip::listArchive(path, members, reason);
}

}  // namespace

extern "C" {

int WINAPI UnZip(HWND hwnd, LPCSTR commandLine, LPSTR output, DWORD size) {
  return archiver::exportedCommand([&] {
    const auto result = run(hwnd, archiver::ansiToUtf8(commandLine));
    archiver::writeOutput(result.output, output, size);
    return result.code;
  });
}

int WINAPI UnZipW(HWND hwnd, LPCWSTR commandLine, LPWSTR output, DWORD size) {
  return archiver::exportedCommand([&] {
    const auto line = archiver::wideToUtf8(commandLine);
    const auto result = line ? run(hwnd, *line) : archiver::invalidTextResult();
    archiver::writeOutput(result.output, output, size);
    return result.code;
  });
}

WORD WINAPI UnZipGetVersion() { return kVersion; }
BOOL WINAPI UnZipGetRunning() { return archiver::libraryRunning(); }
BOOL WINAPI UnZipGetBackGroundMode() { return backgroundMode; }
BOOL WINAPI UnZipSetBackGroundMode(BOOL mode) { return (backgroundMode = mode != FALSE, TRUE); }
BOOL WINAPI UnZipGetCursorMode() { return cursorMode; }
BOOL WINAPI UnZipSetCursorMode(BOOL mode) { return (cursorMode = mode != FALSE, TRUE); }

BOOL WINAPI UnZipCheckArchive(LPCSTR archive, int mode) {
  return archiver::exportedCall([&] { return checkArchive(archiver::ansiToUtf8(archive), mode); }, FALSE);
}
BOOL WINAPI UnZipCheckArchiveW(LPCWSTR archive, int mode) {
  return archiver::exportedCall([&] {
    const auto path = archiver::wideToUtf8(archive);
    return archive && path ? checkArchive(*path, mode) : FALSE;
  }, FALSE);
}

// Nothing of ours needs setting; the dialog tells which library this is.
BOOL WINAPI UnZipConfigDialog(HWND hwnd, LPSTR, int) {
  MessageBoxW(IsWindow(hwnd) ? hwnd : nullptr,
              L"UNZIP32.DLL 3.00 (Tarvolin)\nZIP 書庫の展開ライブラリです。設定する項目はありません。", L"UNZIP32.DLL",
              MB_OK | MB_ICONINFORMATION);
  return TRUE;
}

HANDLE WINAPI UnZipOpenArchive(HWND, LPCSTR archive, DWORD) {
  return archiver::exportedCall([&] { return unzip32::openSearch(archiver::ansiToUtf8(archive)); }, HANDLE{});
}
HANDLE WINAPI UnZipOpenArchiveW(HWND, LPCWSTR archive, DWORD) {
  return archiver::exportedCall([&] {
    const auto path = archiver::wideToUtf8(archive);
    return archive && path ? unzip32::openSearch(*path) : nullptr;
  }, HANDLE{});
}
int WINAPI UnZipFindFirst(HANDLE archive, LPCSTR pattern, void* record) {
  return archiver::exportedCommand([&] { return unzip32::findFirst(archive, pattern ? pattern : "*.*", record); });
}
int WINAPI UnZipFindNext(HANDLE archive, void* record) {
  return archiver::exportedCommand([&] { return unzip32::findNext(archive, record); });
}
int WINAPI UnZipCloseArchive(HANDLE archive) {
  return archiver::exportedCommand([&] { return unzip32::closeSearch(archive); });
}

}  // extern "C"

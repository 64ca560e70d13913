// unlha32.dll: our LZH engine behind the functions programs have long called
// to extract LZH archives. Command lines: " e ARCHIVE DEST\" (or x) extracts
// every member into DEST, " l ARCHIVE" lists them.
#include <windows.h>

#include "library/library_call_win32.h"
#include "library/result_codes.h"
#include "lzh/lzh_archive.h"

namespace {

constexpr WORD kVersion = 300;  // 3.00

const archiver::LibraryInfo& library() {
  static const archiver::LibraryInfo info{
      L"UNLHA32.DLL", {{"e", "x"}, {"l"}}, lzh::isLzhArchive, lzh::extractArchive, lzh::listArchive};
  return info;
}

}  // namespace

extern "C" {

int WINAPI Unlha(HWND hwnd, LPCSTR commandLine, LPSTR output, DWORD size) {
  return archiver::exportedCommand([&] {
    const auto result = archiver::runCommandLine(library(), hwnd, archiver::ansiToUtf8(commandLine));
    archiver::writeOutput(result.output, output, size);
    return result.code;
  });
}

int WINAPI UnlhaW(HWND hwnd, LPCWSTR commandLine, LPWSTR output, DWORD size) {
  return archiver::exportedCommand([&] {
    const auto line = archiver::wideToUtf8(commandLine);
    const auto result = line ? archiver::runCommandLine(library(), hwnd, *line) : archiver::invalidTextResult();
    archiver::writeOutput(result.output, output, size);
    return result.code;
  });
}

WORD WINAPI UnlhaGetVersion() { return kVersion; }

BOOL WINAPI UnlhaGetRunning() { return archiver::libraryRunning(); }

}  // extern "C"

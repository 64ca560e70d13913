#include "archive/extraction_win32.h"

#include <cstring>
#include <cwchar>

#include "archive/cUnZip.h"
#include "archive/unzip_library_win32.h"
#include "base/library_function_win32.h"
#include "base/wide.h"
#include "shell/fileBas_win32.h"
#include "shell/launch_win32.h"

namespace {

using UnlhaAnsi = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using UnlhaWide = int(WINAPI*)(HWND, LPCWSTR, LPWSTR, DWORD);

constexpr DWORD kOutputSize = 1024;

HMODULE loadLibrary(const std::string& libraryPath) {
  return LoadLibraryExW(text::widen(libraryPath).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
}

// Nothing when the library lacks both entries.
std::optional<int> callUnlha(HMODULE library, HWND owner, const std::string& commandLine) {
  if (const auto wide = libraryFunction<UnlhaWide>(library, "UnlhaW")) {
    std::wstring output(kOutputSize, L'\0');
    return wide(owner, text::widen(commandLine).c_str(), output.data(), kOutputSize);
  }
  const auto ansi = libraryFunction<UnlhaAnsi>(library, "Unlha");
  if (!ansi) return std::nullopt;
  std::string output(kOutputSize, '\0');
  return ansi(owner, text::toAnsi(commandLine).c_str(), output.data(), kOutputSize);
}

}  // namespace

std::string libraryFailedMessage(const std::string& libraryPath) {
  return "解凍ライブラリを読み込めませんでした。\r\n" + libraryPath;
}

namespace {

// Whether a mapped image of our own kind names the entry among its exports. Every offset is
// checked against the image's size: the file may be anything that carries the library's name.
bool imageExports(const BYTE* image, const char* entry) {
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE || dos->e_lfanew <= 0) return false;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
  if (nt->Signature != IMAGE_NT_SIGNATURE || nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR_MAGIC) return false;
  const DWORD size = nt->OptionalHeader.SizeOfImage;
  const auto inside = [size](DWORD offset, DWORD length) { return offset < size && length <= size - offset; };
  const IMAGE_DATA_DIRECTORY directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (!inside(directory.VirtualAddress, sizeof(IMAGE_EXPORT_DIRECTORY))) return false;
  const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(image + directory.VirtualAddress);
  if (!inside(exports->AddressOfNames, exports->NumberOfNames * sizeof(DWORD))) return false;
  const auto* names = reinterpret_cast<const DWORD*>(image + exports->AddressOfNames);
  const std::size_t length = std::strlen(entry) + 1;
  for (DWORD i = 0; i < exports->NumberOfNames; ++i)
    if (inside(names[i], static_cast<DWORD>(length)) && std::memcmp(image + names[i], entry, length) == 0) return true;
  return false;
}

}  // namespace

// The library is mapped as an image only: nothing of it runs and none of its own imports load,
// which keeps the probe at start cheap.
bool libraryHasEntry(const std::string& libraryPath, const char* entry) {
  const HMODULE mapped =
      LoadLibraryExW(text::widen(libraryPath).c_str(), nullptr, LOAD_LIBRARY_AS_IMAGE_RESOURCE);
  if (!mapped) return false;
  // The handle of a mapped image carries flags in its low bits.
  const auto* image = reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(mapped) & ~ULONG_PTR{3});
  const bool found = imageExports(image, entry);
  FreeLibrary(mapped);
  return found;
}

std::optional<std::string> findArchiverLibrary(std::string_view name) {
  const char* entry = _wcsicmp(text::widen(name).c_str(), L"unlha32.dll") == 0 ? "Unlha" : "UnZip";
  auto found = fileBas::findOnSearchPath(name);
  if (found && !libraryHasEntry(*found, entry)) return std::nullopt;
  return found;
}

bool extractLzhWith(const std::string& libraryPath, HWND panel, const std::string& commandLine) {
  const HMODULE library = loadLibrary(libraryPath);
  const std::optional<int> result = library ? callUnlha(library, panel, commandLine) : std::nullopt;
  if (library) FreeLibrary(library);
  if (!result) showMessage(panel, libraryFailedMessage(libraryPath));
  return result == 0;
}

bool extractZipWith(const std::string& libraryPath, HWND panel, const std::string& commandLine) {
  archive::Win32UnZipLibrary library(libraryPath);
  if (!library.loaded() || !library.hasUnZip()) {
    showMessage(panel, libraryFailedMessage(libraryPath));
    return false;
  }
  archive::MessageBoxNotices notices(panel);
  archive::cUnZip unzip(library, notices, "tarvolin");
  unzip.hwnd(reinterpret_cast<archive::WindowHandle>(panel));
  fileBas::processPendingMessages();
  unzip.CommandLine(commandLine);
  return unzip.ReturnCode() == 0;
}

#include "archive/unzip_library_win32.h"

#include "base/library_function_win32.h"
#include "base/wide.h"

namespace archive {
namespace {

using UnZipAnsi = int(WINAPI*)(HWND, LPCSTR, LPSTR, DWORD);
using UnZipWide = int(WINAPI*)(HWND, LPCWSTR, LPWSTR, DWORD);
using GetWord = WORD(WINAPI*)();
using GetFlag = BOOL(WINAPI*)();
using SetFlag = BOOL(WINAPI*)(BOOL);
using CheckAnsi = BOOL(WINAPI*)(LPCSTR, int);
using CheckWide = BOOL(WINAPI*)(LPCWSTR, int);
using ConfigDialog = BOOL(WINAPI*)(HWND, LPSTR, int);
using OpenAnsi = HANDLE(WINAPI*)(HWND, LPCSTR, DWORD);
using OpenWide = HANDLE(WINAPI*)(HWND, LPCWSTR, DWORD);
using FindFirst = int(WINAPI*)(HANDLE, LPCSTR, void*);
using FindNext = int(WINAPI*)(HANDLE, void*);
using Close = int(WINAPI*)(HANDLE);

constexpr std::int32_t kMissingFunction = -1;

HWND windowOf(WindowHandle hwnd) { return reinterpret_cast<HWND>(hwnd); }

// The buffer as cUnZip reads it: the text in UTF-8, then NULs when the library
// ended it with one; no NUL at all when the library filled every unit.
template <class Char>
std::string asUtf8Buffer(std::basic_string_view<Char> units, std::size_t size, std::string (*convert)(std::basic_string_view<Char>)) {
  const std::size_t end = units.find(Char{});
  std::string out = convert(units.substr(0, end));
  if (end != std::basic_string_view<Char>::npos) out.resize(std::max(out.size() + 1, size), '\0');
  return out;
}

}  // namespace

Win32UnZipLibrary::Win32UnZipLibrary(const std::string& utf8Path)
    : module_(LoadLibraryExW(text::widen(utf8Path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)) {}

Win32UnZipLibrary::~Win32UnZipLibrary() {
  if (module_) FreeLibrary(module_);
}

template <class Function>
Function Win32UnZipLibrary::function(const char* name) const {
  return module_ ? libraryFunction<Function>(module_, name) : nullptr;
}

bool Win32UnZipLibrary::hasUnZip() const { return function<UnZipWide>("UnZipW") || function<UnZipAnsi>("UnZip"); }

std::int32_t Win32UnZipLibrary::UnZip(WindowHandle hwnd, const std::string& commandLine, std::string& buffer) {
  const std::size_t size = buffer.size();
  if (const auto wide = function<UnZipWide>("UnZipW")) {
    std::wstring units(size, L'\0');
    const int result = wide(windowOf(hwnd), text::widen(commandLine).c_str(), units.data(), static_cast<DWORD>(size));
    buffer = asUtf8Buffer<wchar_t>(units, size, text::narrow);
    return result;
  }
  const auto ansi = function<UnZipAnsi>("UnZip");
  if (!ansi) return kMissingFunction;
  std::string bytes(size, '\0');
  const int result = ansi(windowOf(hwnd), text::toAnsi(commandLine).c_str(), bytes.data(), static_cast<DWORD>(size));
  buffer = asUtf8Buffer<char>(bytes, size, text::fromAnsi);
  return result;
}

std::uint16_t Win32UnZipLibrary::UnZipGetVersion() {
  const auto get = function<GetWord>("UnZipGetVersion");
  return get ? get() : 0;
}

std::int32_t Win32UnZipLibrary::UnZipGetRunning() {
  const auto get = function<GetFlag>("UnZipGetRunning");
  return get ? get() : 0;
}

std::int32_t Win32UnZipLibrary::UnZipGetBackGroundMode() {
  const auto get = function<GetFlag>("UnZipGetBackGroundMode");
  return get ? get() : 0;
}

std::int32_t Win32UnZipLibrary::UnZipSetBackGroundMode(std::int32_t mode) {
  const auto set = function<SetFlag>("UnZipSetBackGroundMode");
  return set ? set(mode) : 0;
}

std::int32_t Win32UnZipLibrary::UnZipGetCursorMode() {
  const auto get = function<GetFlag>("UnZipGetCursorMode");
  return get ? get() : 0;
}

std::int32_t Win32UnZipLibrary::UnZipSetCursorMode(std::int32_t mode) {
  const auto set = function<SetFlag>("UnZipSetCursorMode");
  return set ? set(mode) : 0;
}

std::int32_t Win32UnZipLibrary::UnZipCheckArchive(const std::string& archive, std::int32_t mode) {
  if (const auto wide = function<CheckWide>("UnZipCheckArchiveW")) return wide(text::widen(archive).c_str(), mode);
  const auto ansi = function<CheckAnsi>("UnZipCheckArchive");
  return ansi ? ansi(text::toAnsi(archive).c_str(), mode) : 0;
}

std::int32_t Win32UnZipLibrary::UnZipConfigDialog(WindowHandle hwnd, std::string& buffer, std::int32_t mode) {
  const auto dialog = function<ConfigDialog>("UnZipConfigDialog");
  if (!dialog) return kMissingFunction;
  constexpr std::size_t kBufferBytes = 257 * 2;  // 257 characters of up to two bytes each
  std::string bytes = text::toAnsi(buffer.substr(0, buffer.find('\0')));
  bytes.resize(kBufferBytes, '\0');
  const int result = dialog(windowOf(hwnd), bytes.data(), mode);
  const std::string chosen = text::fromAnsi(bytes.substr(0, bytes.find('\0')));
  buffer = chosen + std::string(buffer.size() > chosen.size() ? buffer.size() - chosen.size() : 0, '\0');
  return result;
}

ArchiveHandle Win32UnZipLibrary::UnZipOpenArchive(WindowHandle hwnd, const std::string& archive, std::uint32_t mode) {
  HANDLE handle = nullptr;
  if (const auto wide = function<OpenWide>("UnZipOpenArchiveW"))
    handle = wide(windowOf(hwnd), text::widen(archive).c_str(), mode);
  else if (const auto ansi = function<OpenAnsi>("UnZipOpenArchive"))
    handle = ansi(windowOf(hwnd), text::toAnsi(archive).c_str(), mode);
  return reinterpret_cast<ArchiveHandle>(handle);
}

std::int32_t Win32UnZipLibrary::UnZipFindFirst(ArchiveHandle handle, const std::string& pattern, FindRecord& found) {
  const auto find = function<FindFirst>("UnZipFindFirst");
  return find ? find(reinterpret_cast<HANDLE>(handle), text::toAnsi(pattern).c_str(), found.data()) : kMissingFunction;
}

std::int32_t Win32UnZipLibrary::UnZipFindNext(ArchiveHandle handle, FindRecord& found) {
  const auto find = function<FindNext>("UnZipFindNext");
  return find ? find(reinterpret_cast<HANDLE>(handle), found.data()) : kMissingFunction;
}

std::int32_t Win32UnZipLibrary::UnZipCloseArchive(ArchiveHandle handle) {
  const auto close = function<Close>("UnZipCloseArchive");
  return close ? close(reinterpret_cast<HANDLE>(handle)) : kMissingFunction;
}

std::string Win32UnZipLibrary::ansiToUtf8(std::string_view ansi) const { return text::fromAnsi(ansi); }

void MessageBoxNotices::exclamation(const std::string& caption, const std::string& text) {
  MessageBoxW(owner_, text::widen(text).c_str(), text::widen(caption).c_str(), MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace archive

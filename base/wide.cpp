#include "base/wide.h"

#include <windows.h>

namespace text {
namespace {

std::wstring toWide(UINT codePage, std::string_view bytes) {
  if (bytes.empty()) return {};
  const int size = static_cast<int>(bytes.size());
  const int n = MultiByteToWideChar(codePage, 0, bytes.data(), size, nullptr, 0);
  std::wstring out(static_cast<std::size_t>(n), L'\0');
  MultiByteToWideChar(codePage, 0, bytes.data(), size, out.data(), n);
  return out;
}

std::string fromWide(UINT codePage, std::wstring_view utf16, DWORD flags = 0) {
  if (utf16.empty()) return {};
  const int size = static_cast<int>(utf16.size());
  const int n = WideCharToMultiByte(codePage, flags, utf16.data(), size, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(codePage, flags, utf16.data(), size, out.data(), n, nullptr, nullptr);
  return out;
}

}  // namespace

std::wstring widen(std::string_view utf8) { return toWide(CP_UTF8, utf8); }

std::string narrow(std::wstring_view utf16) { return fromWide(CP_UTF8, utf16); }

std::optional<std::string> narrowExact(std::wstring_view utf16) {
  if (utf16.empty()) return std::string();
  const std::string out = fromWide(CP_UTF8, utf16, WC_ERR_INVALID_CHARS);
  if (out.empty()) return std::nullopt;  // the conversion refused the text
  return out;
}

std::string toAnsi(std::string_view utf8) { return fromWide(CP_ACP, widen(utf8), WC_NO_BEST_FIT_CHARS); }

std::string fromAnsi(std::string_view ansi) { return narrow(toWide(CP_ACP, ansi)); }

}  // namespace text

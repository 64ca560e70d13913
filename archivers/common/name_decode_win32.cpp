#include <windows.h>

#include "name_decode.h"

namespace archiver {

std::string decodeName(std::string_view raw, NameEncoding encoding) {
  if (raw.empty()) return {};
  // Without MB_ERR_INVALID_CHARS, bytes that do not decode become replacement characters.
  const UINT codePage = encoding == NameEncoding::Utf8 ? CP_UTF8 : 932;
  const int size = static_cast<int>(raw.size());
  const int wideLength = MultiByteToWideChar(codePage, 0, raw.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(wideLength), L'\0');
  MultiByteToWideChar(codePage, 0, raw.data(), size, wide.data(), wideLength);
  const int length = WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, nullptr, 0, nullptr, nullptr);
  std::string out(static_cast<std::size_t>(length), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), wideLength, out.data(), length, nullptr, nullptr);
  return out;
}

}  // namespace archiver

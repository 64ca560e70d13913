#include "support/file_list_win32.h"

#include <shlobj.h>

#include <cstring>

HGLOBAL fileList(const std::vector<std::wstring>& files, POINT point) {
  std::wstring joined;
  for (const auto& file : files) joined += file + L'\0';
  joined += L'\0';
  const SIZE_T bytes = sizeof(DROPFILES) + joined.size() * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->pt = point;
  header->fWide = TRUE;
  memcpy(header + 1, joined.data(), joined.size() * sizeof(wchar_t));
  GlobalUnlock(memory);
  return memory;
}

#include "settings/clipboard_win32.h"

#include <cstring>

#include "base/wide.h"

namespace clipboard {
namespace {

// Other programs may hold the clipboard for a moment.
bool openClipboard(HWND owner) {
  for (int attempt = 0; attempt < 10; ++attempt) {
    if (OpenClipboard(owner)) return true;
    Sleep(20);
  }
  return false;
}

}  // namespace

bool hasText() { return IsClipboardFormatAvailable(CF_UNICODETEXT) != FALSE; }

bool hasDdeLink() {
  static const UINT link = RegisterClipboardFormatW(L"Link");
  return link != 0 && IsClipboardFormatAvailable(link) != FALSE;
}

std::string text() {
  if (!openClipboard(nullptr)) return {};
  std::string result;
  if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* units = static_cast<const wchar_t*>(GlobalLock(data))) {
      const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
      result = text::narrow(std::wstring_view(units, wcsnlen(units, most)));
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return result;
}

void putText(HWND owner, const std::string& utf8) {
  const std::wstring wide = text::widen(utf8);
  const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
  const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (!memory) return;
  std::memcpy(GlobalLock(memory), wide.c_str(), bytes);
  GlobalUnlock(memory);
  if (!openClipboard(owner)) {
    GlobalFree(memory);
    return;
  }
  EmptyClipboard();
  if (!SetClipboardData(CF_UNICODETEXT, memory)) GlobalFree(memory);
  CloseClipboard();
}

}  // namespace clipboard

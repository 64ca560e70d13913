#include <windows.h>

#include "shift_jis.h"

#include "common/secret.h"
#include "base/wide.h"

namespace archiver::detail {
namespace {

constexpr wchar_t kReplacement = 0xFFFD;

// One character of code page 932, or kReplacement when the bytes are no
// character. Windows maps 0x80, 0xA0 and 0xFD-0xFF to stand-ins; those count
// as undecodable too, as they do for iconv.
wchar_t shiftJisCharacter(const char* bytes, int size) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (size == 1 && (first == 0x80 || first == 0xA0 || first >= 0xFD)) return kReplacement;
  wchar_t out[2] = {};
  if (MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes, size, out, 2) != 1) return kReplacement;
  return out[0];
}

}  // namespace

std::string shiftJisToUtf8(std::string_view raw) {
  std::wstring wide;
  for (std::size_t i = 0; i < raw.size();) {
    const bool lead = IsDBCSLeadByteEx(932, static_cast<BYTE>(raw[i])) != 0;
    if (lead && i + 1 < raw.size()) {
      const wchar_t pair = shiftJisCharacter(raw.data() + i, 2);
      if (pair != kReplacement) {
        wide += pair;
        i += 2;
        continue;
      }
    }
    wide += lead ? kReplacement : shiftJisCharacter(raw.data() + i, 1);
    ++i;
  }
  return text::narrow(wide);
}

std::optional<std::string> utf8ToCodePage(std::string_view utf8) {
  std::wstring wide = text::widen(utf8);
  BOOL lossy = FALSE;
  const int size = static_cast<int>(wide.size());
  const int n = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0, nullptr, &lossy);
  std::string out(static_cast<std::size_t>(n), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size, out.data(), n, nullptr, &lossy);
  wide.assign(wide.size(), L'\0');  // the text may be a password
  if (!lossy) return out;
  wipe(out);
  return std::nullopt;
}

}  // namespace archiver::detail

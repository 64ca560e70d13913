#include "base/ui_font_win32.h"

#include <initializer_list>

namespace {

int CALLBACK noteFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

bool fontExists(HDC dc, const wchar_t* face) {
  LOGFONTW query{};
  query.lfCharSet = DEFAULT_CHARSET;
  lstrcpynW(query.lfFaceName, face, LF_FACESIZE);
  bool found = false;
  EnumFontFamiliesExW(dc, &query, noteFound, reinterpret_cast<LPARAM>(&found), 0);
  return found;
}

const wchar_t* chooseFace() {
  HDC dc = GetDC(nullptr);
  const wchar_t* face = L"MS UI Gothic";
  for (const wchar_t* candidate : {L"Yu Gothic UI", L"Meiryo UI", L"MS UI Gothic"}) {
    if (fontExists(dc, candidate)) {
      face = candidate;
      break;
    }
  }
  ReleaseDC(nullptr, dc);
  return face;
}

HFONT makeUiFont() {
  HDC dc = GetDC(nullptr);
  const int height = -MulDiv(9, GetDeviceCaps(dc, LOGPIXELSY), 72);
  ReleaseDC(nullptr, dc);
  return CreateFontW(height, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, OUT_DEFAULT_PRECIS,
                     CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, uiFontFace());
}

}  // namespace

const wchar_t* uiFontFace() {
  static const wchar_t* const face = chooseFace();
  return face;
}

HFONT uiFont() {
  static const HFONT font = makeUiFont();
  return font;
}

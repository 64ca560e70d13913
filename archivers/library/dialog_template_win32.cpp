#include "library/dialog_template_win32.h"

#include "base/ui_font_win32.h"

namespace archiver {
namespace {

constexpr WORD kButtonAtom = 0x0080;
constexpr WORD kStaticAtom = 0x0082;
constexpr std::size_t kItemCountIndex = 4;  // of the words of DLGTEMPLATE

}  // namespace

DialogTemplate::DialogTemplate(const std::wstring& title, short width, short height) {
  const DWORD style = DS_SETFONT | DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU;
  addWord(LOWORD(style));
  addWord(HIWORD(style));
  addWord(0);  // extended style
  addWord(0);
  addWord(0);  // item count, set by get()
  addWord(0);  // x
  addWord(0);  // y
  addWord(static_cast<WORD>(width));
  addWord(static_cast<WORD>(height));
  addWord(0);  // no menu
  addWord(0);  // the standard dialog class
  addText(title);
  addWord(9);  // points
  addText(uiFontFace());
}

void DialogTemplate::align() {
  if (words_.size() % 2) words_.push_back(0);
}

void DialogTemplate::addWord(WORD value) { words_.push_back(value); }

void DialogTemplate::addText(const std::wstring& text) {
  for (wchar_t c : text) words_.push_back(static_cast<WORD>(c));
  words_.push_back(0);
}

void DialogTemplate::addItem(int id, DWORD style, short x, short y, short width, short height) {
  align();
  style |= WS_CHILD | WS_VISIBLE;
  addWord(LOWORD(style));
  addWord(HIWORD(style));
  addWord(0);
  addWord(0);
  for (short value : {x, y, width, height}) addWord(static_cast<WORD>(value));
  addWord(static_cast<WORD>(id));
  ++count_;
}

void DialogTemplate::addStatic(int id, const std::wstring& text, short x, short y, short width, short height,
                               DWORD style) {
  addItem(id, SS_LEFT | SS_NOPREFIX | style, x, y, width, height);
  addWord(0xFFFF);
  addWord(kStaticAtom);
  addText(text);
  addWord(0);  // no creation data
}

void DialogTemplate::addButton(int id, const std::wstring& text, short x, short y, short width, short height,
                               bool isDefault) {
  addItem(id, WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON), x, y, width, height);
  addWord(0xFFFF);
  addWord(kButtonAtom);
  addText(text);
  addWord(0);
}

void DialogTemplate::addControl(int id, const wchar_t* className, DWORD style, short x, short y, short width,
                                short height) {
  addItem(id, style, x, y, width, height);
  addText(className);
  addText(L"");
  addWord(0);
}

const DLGTEMPLATE* DialogTemplate::get() {
  words_[kItemCountIndex] = count_;
  return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
}

}  // namespace archiver

#pragma once
// A dialog laid out in dialog units and built in memory, so our libraries need
// no resource script and show every text in the Japanese UI font.
#include <windows.h>

#include <string>
#include <vector>

namespace archiver {

class DialogTemplate {
 public:
  DialogTemplate(const std::wstring& title, short width, short height);

  void addStatic(int id, const std::wstring& text, short x, short y, short width, short height, DWORD style = 0);
  void addButton(int id, const std::wstring& text, short x, short y, short width, short height, bool isDefault = false);
  void addControl(int id, const wchar_t* className, DWORD style, short x, short y, short width, short height);

  // The finished template, valid while this object lives.
  const DLGTEMPLATE* get();

 private:
  void align();
  void addWord(WORD value);
  void addText(const std::wstring& text);
  void addItem(int id, DWORD style, short x, short y, short width, short height);

  std::vector<WORD> words_;
  WORD count_ = 0;
};

}  // namespace archiver

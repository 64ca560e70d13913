#include "slots/frmOmake_win32.h"

#include "base/wide.h"

namespace {

// An ampersand in a text is shown as itself, not taken as a mnemonic marker.
std::wstring menuText(const std::string& caption) {
  std::wstring out;
  for (wchar_t c : text::widen(caption)) {
    if (c == L'&') out += L'&';
    out += (c == L'\r' || c == L'\n' || c == L'\t') ? L' ' : c;
  }
  return out;
}

}  // namespace

frmOmake::~frmOmake() {
  if (clipMenu_) DestroyMenu(clipMenu_);
  if (slotMenu_) DestroyMenu(slotMenu_);
}

void frmOmake::load() {
  if (isLoaded()) return;
  create(L"TarvolinMenus", WS_EX_TOOLWINDOW, WS_POPUP, 0, 0, 0, 0);
  clipMenu_ = CreatePopupMenu();
  AppendMenuW(clipMenu_, MF_STRING, kPasteCommand, L"ｸﾘｯﾌﾟｱｼｽﾄに貼り付け");
  AppendMenuW(clipMenu_, MF_SEPARATOR, 0, nullptr);
  const wchar_t* designCaptions[] = {L"01-", L"02-", L"03-", L"04-", L"05-"};
  for (UINT i = 0; i < 5; ++i) AppendMenuW(clipMenu_, MF_STRING, kFirstClipCommand + i, designCaptions[i]);
  slotMenu_ = CreatePopupMenu();
  AppendMenuW(slotMenu_, MF_STRING, kTargetCommand, L"ターゲット");
  AppendMenuW(slotMenu_, MF_STRING, kRegisterCommand, L"登録・変更");
  AppendMenuW(slotMenu_, MF_STRING, kDeleteCommand, L"設定内容の削除");
}

void frmOmake::setClipCaption(int index, const std::string& caption) {
  load();
  const std::wstring label = menuText(caption);
  ModifyMenuW(clipMenu_, kFirstClipCommand + static_cast<UINT>(index), MF_BYCOMMAND | MF_STRING,
              kFirstClipCommand + static_cast<UINT>(index), label.c_str());
}

void frmOmake::setPasteItem(const std::string& caption, bool enabled) {
  load();
  const std::wstring label = menuText(caption);
  ModifyMenuW(clipMenu_, kPasteCommand, MF_BYCOMMAND | MF_STRING | (enabled ? MF_ENABLED : MF_GRAYED), kPasteCommand,
              label.c_str());
}

std::wstring frmOmake::clipCaption(int index) const {
  wchar_t label[256] = {};
  GetMenuStringW(clipMenu_, kFirstClipCommand + static_cast<UINT>(index), label, 256, MF_BYCOMMAND);
  return label;
}

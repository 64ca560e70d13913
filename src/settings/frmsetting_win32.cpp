#include "settings/frmsetting_win32.h"

#include <algorithm>
#include <vector>

#include "base/ui_font_win32.h"
#include "base/wide.h"
#include "settings/frmabout_win32.h"
#include "shell/fileBas_win32.h"
#include "slots/frmOmake_win32.h"

namespace {

constexpr int px(int twips) { return twips / 15; }

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION;  // fixed single border, no control box
// The client area holds Frame4 whole, so its edge and the buttons show under any title bar.
constexpr int kClientWidth = px(8055);
constexpr int kClientHeight = px(4515);
constexpr int kLeft = px(3330), kTop = px(1980);

constexpr int kOpenModes[] = {0, 1, 3};  // Option1 has no element 2

frmsetting* openDialog = nullptr;

// A control placed in twips, from the form's corner.
HWND control(HWND parent, const wchar_t* className, const wchar_t* caption, DWORD style, int id, int left, int top,
             int width, int height) {
  return createControl(parent, className, caption, style | WS_CLIPSIBLINGS, id, px(left), px(top), px(width),
                       px(height));
}

// Widens a caption's control when the UI font needs more than its own width, up to the room
// its frame leaves; mark is the room a check box or option button takes before its text.
void fitCaption(HWND target, int widthTwips, int roomTwips, int mark) {
  const int length = GetWindowTextLengthW(target);
  std::vector<wchar_t> caption(static_cast<std::size_t>(length) + 1, L'\0');
  GetWindowTextW(target, caption.data(), length + 1);
  HDC dc = GetDC(target);
  HGDIOBJ old = SelectObject(dc, uiFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.data(), length, &size);
  SelectObject(dc, old);
  ReleaseDC(target, dc);
  RECT place;
  GetWindowRect(target, &place);
  const int width = std::clamp(static_cast<int>(size.cx) + mark, px(widthTwips), px(roomTwips));
  SetWindowPos(target, nullptr, 0, 0, width, place.bottom - place.top, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string textOf(HWND control) {
  std::vector<wchar_t> typed(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
  GetWindowTextW(control, typed.data(), static_cast<int>(typed.size()));
  return text::narrow(typed.data());
}

void setText(HWND target, const std::string& text) {
  const std::wstring wanted = text::widen(text);
  if (text::widen(textOf(target)) != wanted) SetWindowTextW(target, wanted.c_str());
}

void setCheck(HWND target, bool on) { SendMessageW(target, BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0); }

}  // namespace

frmsetting::frmsetting(GlobalState& state, SettingsStore& store, frmOmake& menus, frmabout& about, HWND panelWindow)
    : model_(state, store, *this), menus_(menus), about_(about), panelWindow_(panelWindow) {}

frmsetting::~frmsetting() { unload(); }

void frmsetting::show() {
  if (isLoaded()) {
    SetForegroundWindow(hwnd());
    return;
  }
  RECT frame{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  // A dialog that cannot be made must not leave the panel disabled.
  if (!create(L"TarvolinSetting", 0, kStyle, kLeft, kTop, frame.right - frame.left, frame.bottom - frame.top,
              L"Tarvolin"))
    return enablePanel();
  openDialog = this;
  createControls();
  model_.load();
  refresh();
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(GetDlgItem(hwnd(), IDOK));
}

void frmsetting::createControls() {
  const HWND form = hwnd();
  const DWORD folderBox = WS_BORDER | ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
  const int mark = GetSystemMetrics(SM_CXMENUCHECK) + 6;

  // Clip assist, with OK and Cancel, lies on top of Frame4. Text3 first: it is what one edits most.
  for (int i = 0; i < kClipCount; ++i) {
    const std::wstring number = std::to_wstring(i + 1) + L":";
    control(form, L"STATIC", number.c_str(), 0, 0, 4200, 600 + 360 * i, 255, 255);
    control(form, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP | (i == 0 ? WS_GROUP : 0), kText3Id + i, 4440,
            600 + 360 * i, 3255, 270);
  }
  control(form, L"STATIC",
          L"Mailアドレスなど、頻繁に使用する文字を登録することで、簡単にクリップボードに文字を転送できます。", 0, 0,
          4200, 2400, 3615, 615);
  control(form, L"BUTTON", L"クリップアシスト", BS_GROUPBOX, 0, 3960, 240, 3975, 2895);
  control(form, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, IDOK, 3960, 3960, 855, 375);
  control(form, L"BUTTON", L"ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 4920, 3960, 855, 375);

  // Frame5 and what it holds: Frame8, the two check boxes and Frame6.
  const HWND label1 = control(form, L"STATIC", L"解凍先 :", WS_GROUP, 0, 360, 720, 855, 195);
  fitCaption(label1, 855, 3495 - 240, 0);
  control(form, L"EDIT", L"", folderBox, kText1Id, 360, 960, 2895, 255);
  control(form, L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP, kCommand2Id, 3360, 960, 255, 255);
  control(form, L"BUTTON", L"設定されたﾌｫﾙﾀﾞに解凍　(Drop only)", BS_GROUPBOX, 0, 240, 480, 3495, 855);
  const HWND check2 = control(form, L"BUTTON", L"解凍後、解凍先を自動で開く", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP,
                              kCheck2Id, 240, 1440, 2655, 315);
  fitCaption(check2, 2655, 3495, mark);
  const HWND check3 = control(form, L"BUTTON", L"圧縮ファイル名のﾌｫﾙﾀﾞの中に解凍する",
                              BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, kCheck3Id, 240, 1800, 3375, 255);
  fitCaption(check3, 3375, 3495, mark);
  control(form, L"BUTTON", L"ゴミ箱へ", BS_AUTORADIOBUTTON | WS_TABSTOP | WS_GROUP, kOption3Id, 360, 2400, 1095, 255);
  control(form, L"BUTTON", L"完全に削除", BS_AUTORADIOBUTTON, kOption3Id + 1, 360, 2640, 1455, 255);
  control(form, L"BUTTON", L"圧縮ﾌｧｲﾙを削除　(Shift+Drop)", BS_GROUPBOX, 0, 240, 2160, 3495, 855);
  control(form, L"BUTTON", L"解凍の設定", BS_GROUPBOX, 0, 120, 240, 3735, 2835);

  // Frame9: the document folder.
  control(form, L"EDIT", L"", folderBox | WS_GROUP, kText2Id, 240, 3360, 3015, 270);
  control(form, L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP, kCommand5Id, 3360, 3360, 255, 255);
  control(form, L"BUTTON", L"ドキュメントフォルダ", BS_GROUPBOX, 0, 120, 3120, 3735, 735);

  // Frame1: the two start-up options.
  const HWND colour = control(form, L"BUTTON", L"起動時の色数ﾁｪｯｸ", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP,
                              kCheck1Id, 240, 3960, 1815, 315);
  fitCaption(colour, 1815, 2160 - 240, mark);
  const HWND logo = control(form, L"BUTTON", L"ｽﾀｰﾄﾛｺﾞ表示", BS_AUTOCHECKBOX | WS_TABSTOP | WS_GROUP, kCheck1Id + 1,
                            2160, 3960, 1575, 315);
  fitCaption(logo, 1575, 3855 - 2160 - 60, mark);
  control(form, L"BUTTON", L"", BS_GROUPBOX, 0, 120, 3840, 3735, 555);

  // Frame7: which libraries were found.
  const HWND label2 = control(form, L"STATIC", L"Lzh、Zipともに利用できません", WS_GROUP, kLabel2Id, 4080, 3480, 2295, 255);
  fitCaption(label2, 2295, 3975 - 240, 0);
  control(form, L"BUTTON", L"ランタイム", BS_GROUPBOX, 0, 3960, 3240, 3975, 615);

  control(form, L"BUTTON", L"About this soft", BS_PUSHBUTTON | WS_TABSTOP | WS_GROUP, kCommand4Id, 5880, 3960, 2055,
          375);

  // Frame2 and Frame3 lie above the visible area and are never shown: the dialog only carries
  // open_mode and close_mode through.
  const wchar_t* openCaptions[] = {L"マウスが、タブの上を移動したとき", L"タブをクリックしたとき", L"画面の左端"};
  const int openPlaces[][2] = {{3240, -600}, {3240, -240}, {4560, -240}};
  const int openWidths[] = {3015, 1335, 1695};
  const wchar_t* closeCaptions[] = {L"マウスがランチャーから離れたとき", L"Hideボタン を押したとき"};
  const int closePlaces[][2] = {{2760, -480}, {2640, -180}};
  std::vector<HWND> hidden;
  for (int k = 0; k < 3; ++k)
    hidden.push_back(control(form, L"BUTTON", openCaptions[k], BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP : 0),
                             kOption1Id + kOpenModes[k], openPlaces[k][0], openPlaces[k][1], openWidths[k], 255));
  hidden.push_back(control(form, L"BUTTON", L"Windowの開き方", BS_GROUPBOX, kFrame2Id, 3120, -840, 3255, 1035));
  for (int k = 0; k < 2; ++k)
    hidden.push_back(control(form, L"BUTTON", closeCaptions[k], BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP : 0),
                             kOption2Id + k, closePlaces[k][0], closePlaces[k][1], 2895, 255));
  hidden.push_back(
      control(form, L"BUTTON", L"ランチャーを消すタイミング", BS_GROUPBOX, kFrame3Id, 2640, -720, 3135, 855));
  for (HWND part : hidden) ShowWindow(part, SW_HIDE);

  // Frame4 holds everything else and lies under it all.
  control(form, L"BUTTON", L"", BS_GROUPBOX, 0, 0, 0, 8055, 4515);
}

bool frmsetting::dialogMessage(MSG& message) {
  return openDialog && openDialog->isLoaded() && IsDialogMessageW(openDialog->hwnd(), &message);
}

void frmsetting::refresh() {
  const HWND form = hwnd();
  for (int mode : kOpenModes) setCheck(GetDlgItem(form, kOption1Id + mode), model_.pendingOpenMode == mode);
  for (int k = 0; k < 2; ++k) setCheck(GetDlgItem(form, kOption2Id + k), model_.pendingCloseMode == k);
  for (int k = 0; k < 2; ++k) setCheck(GetDlgItem(form, kOption3Id + k), model_.pendingDeleteMode == k);
  setText(GetDlgItem(form, kText1Id), model_.Text1);
  setText(GetDlgItem(form, kText2Id), model_.Text2);
  for (int i = 0; i < kClipCount; ++i)
    setText(GetDlgItem(form, kText3Id + i), model_.Text3[static_cast<std::size_t>(i)]);
  setText(GetDlgItem(form, kLabel2Id), model_.Label2);
  setCheck(GetDlgItem(form, kCheck2Id), model_.Check2);
  setCheck(GetDlgItem(form, kCheck3Id), model_.Check3);
  for (int k = 0; k < 2; ++k) setCheck(GetDlgItem(form, kCheck1Id + k), model_.Check1[static_cast<std::size_t>(k)]);
}

std::string frmsetting::browseForFolder() { return fileBas::browseForFolder(hwnd()); }

bool frmsetting::isOpen() const { return isLoaded(); }

void frmsetting::setClipCaption(int index, const std::string& caption) { menus_.setClipCaption(index, caption); }

void frmsetting::showAbout() { about_.show(); }

void frmsetting::enablePanel() { enablePanelUnlessHeld(panelWindow_); }

void frmsetting::closeWindow() { unload(); }

void frmsetting::command(int id, int notification) {
  const bool clicked = notification == BN_CLICKED;
  const auto checked = [&](int control) {
    return SendMessageW(GetDlgItem(hwnd(), control), BM_GETCHECK, 0, 0) == BST_CHECKED;
  };
  if (id >= kText3Id && id < kText3Id + kClipCount) {
    if (notification == EN_CHANGE)
      model_.Text3[static_cast<std::size_t>(id - kText3Id)] = textOf(GetDlgItem(hwnd(), id));
    return;
  }
  if (!clicked) return;
  if (id == kCheck2Id) {
    model_.Check2 = checked(id);
  } else if (id == kCheck3Id) {
    model_.Check3 = checked(id);
  } else if (id == kCheck1Id || id == kCheck1Id + 1) {
    model_.Check1[static_cast<std::size_t>(id - kCheck1Id)] = checked(id);
  } else if (id >= kOption1Id && id <= kOption1Id + 3) {
    model_.option1Click(id - kOption1Id);
  } else if (id >= kOption2Id && id < kOption2Id + 2) {
    model_.option2Click(id - kOption2Id);
  } else if (id >= kOption3Id && id < kOption3Id + 2) {
    model_.option3Click(id - kOption3Id);
  } else if (id == kCommand2Id) {
    model_.command2Click();
  } else if (id == kCommand5Id) {
    model_.command5Click();
  } else if (id == kCommand4Id) {
    return model_.command4Click();
  } else if (id == IDOK) {
    model_.command1Click();
  } else if (id == IDCANCEL) {
    model_.command3Click();
  } else {
    return;
  }
  if (isLoaded()) refresh();
}

LRESULT frmsetting::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: command(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CLOSE: model_.command3Click(); return 0;  // any other close is a Cancel
    case WM_ACTIVATE:
      if (keepFocusOnActivate(hwnd(), wParam, focus_)) return 0;
      return Window::handle(message, wParam, lParam);
    default: return Window::handle(message, wParam, lParam);
  }
}

void frmsetting::destroyed() {
  if (openDialog == this) openDialog = nullptr;
}

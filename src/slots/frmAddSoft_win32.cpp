#include "slots/frmAddSoft_win32.h"

#include <algorithm>
#include <vector>

#include "base/ui_font_win32.h"
#include "base/wide.h"
#include "common/system_libraries_win32.h"
#include "shell/fileBas_win32.h"
#include "shell/launch_win32.h"

namespace {

constexpr int px(int twips) { return twips / 15; }

constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION;  // fixed single border, no control box
constexpr int kWidth = px(5205);
// The controls' 3825 twips of height are the client area's, so OK shows under any title bar.
constexpr int kClientHeight = px(3825);

constexpr int kOption1Id = 1100;  // Option1(0) to Option1(2)
constexpr int kCommand2Id = 1002;
constexpr int kCommand3Id = 1003;
constexpr int kText1DisplayId = 1012;

constexpr int kFrame1Left = 240, kFrame1Top = 1800;  // twips
constexpr int kEtchedLeft = px(120), kEtchedRight = px(5040);
constexpr int kEtchedTops[] = {px(960), px(1320), px(1680)};

frmAddSoft* openDialog = nullptr;

// A control placed in twips.
HWND control(HWND parent, const wchar_t* className, const wchar_t* caption, DWORD style, int id, int left, int top,
             int width, int height) {
  return createControl(parent, className, caption, style | WS_CLIPSIBLINGS, id, px(left), px(top), px(width),
                       px(height));
}

// The width a label needs for its text in the UI font, at least its own and at most the room it has.
int labelWidth(HWND label, int width, int room) {
  wchar_t caption[64] = {};
  GetWindowTextW(label, caption, 64);
  HDC dc = GetDC(label);
  HGDIOBJ old = SelectObject(dc, uiFont());
  SIZE size{};
  GetTextExtentPoint32W(dc, caption, lstrlenW(caption), &size);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  return std::clamp(static_cast<int>(size.cx), width, room);
}

constexpr int kGreyLineId = 1400, kWhiteLineId = 1401;  // the two halves of an etched line

HWND lineHalf(HWND form, int id, int left, int right, int top) {
  const HWND half = createControl(form, L"STATIC", L"", SS_LEFT, id, left, top, right - left + 1, 1);
  SetWindowPos(half, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  return half;
}

// A grey line over a white one from left to right (pixels, inclusive), made of two thin
// labels that lie above the labels whose boxes the line crosses.
std::array<HWND, 2> etchedLine(HWND form, int left, int right, int top) {
  return {lineHalf(form, kGreyLineId, left, right, top), lineHalf(form, kWhiteLineId, left, right, top + 1)};
}

}  // namespace

frmAddSoft::frmAddSoft(GlobalState& state, SettingsStore& store, PanelHost& panel, HWND panelWindow)
    : model_(state, store, *this), panel_(panel), panelWindow_(panelWindow) {}

frmAddSoft::~frmAddSoft() {
  unload();
  DeleteObject(greyBrush_);
}

void frmAddSoft::show() {
  RECT frame{0, 0, kWidth, kClientHeight};
  AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
  const int height = frame.bottom - frame.top;
  const int x = (GetSystemMetrics(SM_CXSCREEN) - kWidth) / 2;
  const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
  // A dialog that cannot be made must not leave the panel disabled.
  if (!create(L"TarvolinAddSoft", 0, kStyle, x, y, kWidth, height, L"アプリケーションの登録・変更")) return enablePanel();
  openDialog = this;
  holdPanelDisabled(true);
  createControls();
  model_.load();
  refresh();
  ShowWindow(hwnd(), SW_SHOWNORMAL);
  SetForegroundWindow(hwnd());
  SetFocus(command2_);
}

void frmAddSoft::createControls() {
  const HWND form = hwnd();
  const wchar_t* kinds[] = {L"ｱﾌﾟﾘｹｰｼｮﾝ", L"ﾌｫﾙﾀﾞ", L"ﾌｧｲﾙ"};
  const int kindLefts[] = {120, 1920, 3600};
  const int kindWidths[] = {1215, 975, 855};
  for (int k = 0; k < RegisterDialog::kKinds; ++k)
    option1_[k] = control(form, L"BUTTON", kinds[k], BS_AUTORADIOBUTTON | (k == 0 ? WS_GROUP | WS_TABSTOP : 0),
                          kOption1Id + k, 120 + kindLefts[k], 240, kindWidths[k], 255);
  control(form, L"BUTTON", L"登録するもの", BS_GROUPBOX, 0, 120, 0, 4935, 615);

  control(form, L"STATIC", L"リンク先", WS_GROUP, 0, 120, 720, 735, 255);
  text1_[0] = control(form, L"EDIT", L"", WS_BORDER | ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, 0, 1080, 660, 3615, 270);
  command2_ = control(form, L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP, kCommand2Id, 4800, 660, 255, 255);
  control(form, L"STATIC", L"ｱｲｺﾝ取込先", 0, 0, 120, 1080, 975, 195);
  text1_[1] = control(form, L"EDIT", L"", WS_BORDER | ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP, 0, 1080, 1020, 3615, 270);
  command3_ = control(form, L"BUTTON", L"...", BS_PUSHBUTTON | WS_TABSTOP, kCommand3Id, 4800, 1020, 255, 255);
  control(form, L"STATIC", L"表示文字", 0, 0, 120, 1440, 735, 255);
  text1_[2] = control(form, L"EDIT", L"", WS_BORDER | ES_AUTOHSCROLL | WS_TABSTOP, kText1DisplayId, 1080, 1380, 3615, 270);

  picker_ = std::make_unique<IconPicker>(form, px(kFrame1Left + 120), px(kFrame1Top + 240), *this);
  frame1Parts_ = {
      nullptr, nullptr,  // the count's line, made last so that it lies above Label1 and Label2
      picker_->viewport(),
      control(form, L"STATIC", L"アイコン数", 0, 0, kFrame1Left + 3000, kFrame1Top + 1080, 855, 255),
      label2_ = control(form, L"STATIC", L"", SS_RIGHT, 0, kFrame1Left + 3960, kFrame1Top + 1080, 615, 255),
      control(form, L"BUTTON", L"アイコンの設定", BS_GROUPBOX, 0, kFrame1Left, kFrame1Top, 4695, 1455),
  };
  // Label1 takes the room up to the count when the UI font needs it for the whole caption.
  const HWND label1 = frame1Parts_[3];
  SetWindowPos(label1, nullptr, 0, 0, labelWidth(label1, px(855), px(3960 - 3000)), px(255),
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  command1_ = control(form, L"BUTTON", L"OK", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, 3240, 3360, 855, 375);
  control(form, L"BUTTON", L"ｷｬﾝｾﾙ", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL, 4200, 3360, 855, 375);
  for (int top : kEtchedTops) etchedLine(form, kEtchedLeft, kEtchedRight, top);
  const auto countLine = etchedLine(form, px(kFrame1Left + 3000), px(kFrame1Left + 4580), px(kFrame1Top + 1320));
  std::copy(countLine.begin(), countLine.end(), frame1Parts_.begin());
}

bool frmAddSoft::dialogMessage(MSG& message) {
  return openDialog && openDialog->isLoaded() && IsDialogMessageW(openDialog->hwnd(), &message);
}

void frmAddSoft::setText(HWND target, const std::string& text) {
  const std::wstring wanted = text::widen(text);
  std::vector<wchar_t> shown(static_cast<std::size_t>(GetWindowTextLengthW(target)) + 1, L'\0');
  GetWindowTextW(target, shown.data(), static_cast<int>(shown.size()));
  if (wanted != shown.data()) SetWindowTextW(target, wanted.c_str());
}

void frmAddSoft::refresh() {
  for (int k = 0; k < RegisterDialog::kKinds; ++k)
    SendMessageW(option1_[k], BM_SETCHECK, model_.option == k ? BST_CHECKED : BST_UNCHECKED, 0);
  for (std::size_t i = 0; i < text1_.size(); ++i) setText(text1_[i], model_.Text1[i]);
  setText(label2_, model_.Label2);
  for (HWND part : frame1Parts_) ShowWindow(part, model_.frame1Visible ? SW_SHOWNA : SW_HIDE);
  EnableWindow(command3_, model_.command3Enabled);
  EnableWindow(command1_, model_.command1Enabled);
  picker_->show(model_.strip());
}

void frmAddSoft::message(std::string_view text) {
  refresh();
  showMessage(hwnd(), text);
}

std::string frmAddSoft::openFileDialog(std::string_view filter) {
  return fileBas::openFileDialog(hwnd(), filter, fileBas::currentFolder());
}

std::string frmAddSoft::browseForFolder() { return fileBas::browseForFolder(hwnd()); }

bool frmAddSoft::isOpen() const { return isLoaded(); }

bool frmAddSoft::exists(const std::string& path) {
  return GetFileAttributesW(text::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

Association frmAddSoft::findExecutable(const std::string& file) {
  // The shell writes at most MAX_PATH characters here.
  wchar_t program[MAX_PATH] = {};
  const HINSTANCE code =
      shell32::FindExecutableW(text::widen(file).c_str(), text::widen(fileBas::programFolder()).c_str(), program);
  return {reinterpret_cast<std::intptr_t>(code), text::narrow(program)};
}

int frmAddSoft::iconCount(const std::string& file) { return IconPicker::countIcons(file); }

void frmAddSoft::drawIcons(const std::string& file, int count) { picker_->fill(file, count); }

void frmAddSoft::showIcon() { panel_.showIcon(); }

void frmAddSoft::enablePanel() {
  holdPanelDisabled(false);
  EnableWindow(panelWindow_, TRUE);
}

void frmAddSoft::closeWindow() { unload(); }

void frmAddSoft::stripMouseDown(bool leftButton, int x) {
  model_.picture3MouseDown(leftButton, x);
  refresh();
}

void frmAddSoft::scrollRequested(int position) {
  model_.hScroll2Change(position);
  refresh();
}

void frmAddSoft::command(int id, int notification) {
  if (id >= kOption1Id && id < kOption1Id + RegisterDialog::kKinds) {
    if (notification != BN_CLICKED) return;
    model_.option1Click(id - kOption1Id);
  } else if (id == kText1DisplayId) {
    if (notification != EN_CHANGE) return;
    std::vector<wchar_t> typed(static_cast<std::size_t>(GetWindowTextLengthW(text1_[2])) + 1, L'\0');
    GetWindowTextW(text1_[2], typed.data(), static_cast<int>(typed.size()));
    model_.Text1[2] = text::narrow(typed.data());
    return;
  } else if (id == kCommand2Id) {
    model_.command2Click();
  } else if (id == kCommand3Id) {
    model_.command3Click();
  } else if (id == IDOK) {
    model_.command1Click();
  } else if (id == IDCANCEL) {
    model_.command4Click();
  } else {
    return;
  }
  if (isLoaded()) refresh();
}

LRESULT frmAddSoft::handle(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND: command(LOWORD(wParam), HIWORD(wParam)); return 0;
    case WM_CLOSE: model_.command4Click(); return 0;  // Alt+F4 is a Cancel
    case WM_CTLCOLORSTATIC:
      switch (GetDlgCtrlID(reinterpret_cast<HWND>(lParam))) {
        case kGreyLineId: return reinterpret_cast<LRESULT>(greyBrush_);
        case kWhiteLineId: return reinterpret_cast<LRESULT>(GetStockObject(WHITE_BRUSH));
        default: return Window::handle(message, wParam, lParam);
      }
    case WM_ACTIVATE:
      if (keepFocusOnActivate(hwnd(), wParam, focus_)) return 0;
      return Window::handle(message, wParam, lParam);
    default: return Window::handle(message, wParam, lParam);
  }
}

void frmAddSoft::destroyed() {
  picker_.reset();
  if (openDialog != this) return;
  openDialog = nullptr;
  holdPanelDisabled(false);
}

#include "settings/frmsetting_win32.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "base/wide.h"
#include "settings/frmabout_win32.h"
#include "slots/frmAddSoft_win32.h"
#include "slots/frmOmake_win32.h"
#include "startup/registry_store_win32.h"
#include "support/dialog_user_win32.h"
#include "support/fake_host.h"
#include "support/fake_store.h"

namespace {

constexpr wchar_t kTestKey[] = L"Software\\TarvolinTests\\settings";

std::string windowText(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return text::narrow(buffer);
}

// The texts of the visible controls, and of the hidden ones apart.
std::map<std::string, bool> childTexts(HWND parent) {
  std::map<std::string, bool> texts;
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM out) {
        auto& found = *reinterpret_cast<std::map<std::string, bool>*>(out);
        found[windowText(child)] |= IsWindowVisible(child) != FALSE;
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&texts));
  return texts;
}

RECT placeIn(HWND form, HWND control) {
  RECT place;
  GetWindowRect(control, &place);
  MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
  return place;
}

bool checked(HWND control) { return SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED; }

HWND aboutWindow() { return FindWindowW(L"TarvolinAbout", L"About"); }

int aboutWindows() {
  int count = 0;
  for (HWND w = FindWindowW(L"TarvolinAbout", nullptr); w; w = FindWindowExW(nullptr, w, L"TarvolinAbout", nullptr))
    count += IsWindowVisible(w) ? 1 : 0;
  return count;
}

class SettingTest : public testing::Test {
 protected:
  SettingTest() {
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TarvolinTests");
    state.launcherVersion = "3.0";
    state.lzh_tofolder = "C:\\Tarvolin\\";
    state.docfolder = "C:\\users\\太郎\\Documents";
    state.cliplist = {"mail@example.jp", "", "東京オフィス", "", ""};
    state.lhaAvailable = true;
    menus.load();
    for (int i = 0; i < 5; ++i) menus.setClipCaption(i, "before");
    EnableWindow(panel, FALSE);
  }
  ~SettingTest() override {
    dialog.unload();
    about.unload();
    DestroyWindow(panel);
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\TarvolinTests");
  }

  HWND item(int id) const { return GetDlgItem(dialog.hwnd(), id); }
  // A click on a control, as the mouse gives it.
  void click(int id) { SendMessageW(item(id), BM_CLICK, 0, 0); }

  GlobalState state;
  RegistryStore store{kTestKey};
  frmOmake menus;
  HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 77, 239, nullptr, nullptr, nullptr, nullptr);
  frmabout about{state, panel};
  frmsetting dialog{state, store, menus, about, panel};
};

}  // namespace

TEST_F(SettingTest, OpensWhereTheLayoutSaysWithTheCurrentValuesAndHiddenModeFrames) {
  dialog.show();
  ASSERT_TRUE(dialog.isLoaded());
  EXPECT_EQ(windowText(dialog.hwnd()), "Tarvolin");
  EXPECT_EQ(GetWindowLongW(dialog.hwnd(), GWL_STYLE) & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME),
            0);
  RECT outer, client;
  GetWindowRect(dialog.hwnd(), &outer);
  GetClientRect(dialog.hwnd(), &client);
  EXPECT_EQ(std::vector<LONG>({outer.left, outer.top, client.right, client.bottom}),
            std::vector<LONG>({222, 132, 537, 301}));

  struct Place {
    int id;
    RECT expected;
  };
  const Place places[] = {
      {frmsetting::kText1Id, {24, 64, 24 + 193, 64 + 17}},   {frmsetting::kCommand2Id, {224, 64, 224 + 17, 64 + 17}},
      {frmsetting::kText2Id, {16, 224, 16 + 201, 224 + 18}}, {frmsetting::kCommand5Id, {224, 224, 224 + 17, 224 + 17}},
      {frmsetting::kText3Id, {296, 40, 296 + 217, 40 + 18}}, {frmsetting::kText3Id + 4, {296, 136, 296 + 217, 136 + 18}},
      {IDOK, {264, 264, 264 + 57, 264 + 25}},                {IDCANCEL, {328, 264, 328 + 57, 264 + 25}},
      {frmsetting::kCommand4Id, {392, 264, 392 + 137, 264 + 25}},
      {frmsetting::kOption3Id + 1, {24, 176, 24 + 97, 176 + 17}},
  };
  for (const auto& [id, expected] : places) {
    const RECT actual = placeIn(dialog.hwnd(), item(id));
    EXPECT_EQ(std::vector<LONG>({actual.left, actual.top, actual.right, actual.bottom}),
              std::vector<LONG>({expected.left, expected.top, expected.right, expected.bottom}))
        << id;
  }

  EXPECT_EQ(windowText(item(frmsetting::kText1Id)), "C:\\Tarvolin\\");
  EXPECT_EQ(windowText(item(frmsetting::kText2Id)), "C:\\users\\太郎\\Documents");
  for (int id : {frmsetting::kText1Id, frmsetting::kText2Id})
    EXPECT_TRUE(GetWindowLongW(item(id), GWL_STYLE) & ES_READONLY) << id;
  EXPECT_FALSE(GetWindowLongW(item(frmsetting::kText3Id), GWL_STYLE) & ES_READONLY);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(windowText(item(frmsetting::kText3Id + i)), state.cliplist[static_cast<std::size_t>(i)]) << i;
  EXPECT_EQ(windowText(item(frmsetting::kLabel2Id)), "Lzhが使用可能です");
  const std::pair<int, bool> checks[] = {
      {frmsetting::kCheck1Id, false}, {frmsetting::kCheck1Id + 1, true}, {frmsetting::kCheck2Id, true},
      {frmsetting::kCheck3Id, true},  {frmsetting::kOption3Id, true},    {frmsetting::kOption3Id + 1, false},
      {frmsetting::kOption1Id, true}, {frmsetting::kOption2Id, true},
  };
  for (const auto& [id, on] : checks) EXPECT_EQ(checked(item(id)), on) << id;

  const std::map<std::string, bool> texts = childTexts(dialog.hwnd());
  for (const char* caption :
       {"解凍の設定", "設定されたﾌｫﾙﾀﾞに解凍　(Drop only)", "解凍先 :", "解凍後、解凍先を自動で開く",
        "圧縮ファイル名のﾌｫﾙﾀﾞの中に解凍する", "圧縮ﾌｧｲﾙを削除　(Shift+Drop)", "ゴミ箱へ", "完全に削除",
        "ドキュメントフォルダ", "起動時の色数ﾁｪｯｸ", "ｽﾀｰﾄﾛｺﾞ表示", "ランタイム", "About this soft", "クリップアシスト",
        "1:", "5:", "OK", "ｷｬﾝｾﾙ", "...",
        "Mailアドレスなど、頻繁に使用する文字を登録することで、簡単にクリップボードに文字を転送できます。"})
    EXPECT_TRUE(texts.count(caption) && texts.at(caption)) << caption;
  for (const char* hidden : {"Windowの開き方", "マウスが、タブの上を移動したとき", "タブをクリックしたとき", "画面の左端",
                             "ランチャーを消すタイミング", "マウスがランチャーから離れたとき", "Hideボタン を押したとき"})
    EXPECT_TRUE(texts.count(hidden) && !texts.at(hidden)) << hidden;
  EXPECT_FALSE(IsWindowEnabled(panel));
}

TEST_F(SettingTest, OkWritesEveryKeyToTheRegistryAndTheMenuAndGivesThePanelBack) {
  state.open_mode = 3;
  state.close_mode = 1;
  dialog.show();
  ASSERT_TRUE(dialog.isLoaded());
  click(frmsetting::kCheck2Id);
  click(frmsetting::kCheck1Id);
  click(frmsetting::kOption3Id + 1);
  SetWindowTextW(item(frmsetting::kText3Id + 1), L"大阪オフィス");
  SetWindowTextW(item(frmsetting::kText3Id), L"");
  click(IDOK);

  EXPECT_FALSE(dialog.isLoaded());
  EXPECT_TRUE(IsWindowEnabled(panel));
  const std::map<std::string, std::string> expected{
      {"msg_check", "True"},         {"logo_check", "True"},   {"open_mode", "3"},
      {"close_mode", "1"},           {"lzh_killmode", "1"},    {"lzh_openfolder", "0"},
      {"lzh_makefolder", "1"},       {"lzh_tofolder", "C:\\Tarvolin\\"},
      {"docfolder", "C:\\users\\太郎\\Documents"},
      {"cliplist0", ""},             {"cliplist1", "大阪オフィス"},
      {"cliplist2", "東京オフィス"}, {"cliplist3", ""},       {"cliplist4", ""},
  };
  for (const auto& [key, value] : expected) EXPECT_EQ(store.read(key), std::optional<std::string>(value)) << key;
  EXPECT_EQ(state.lzh_openfolder, 0);
  EXPECT_EQ(state.lzh_killmode, 1);
  EXPECT_EQ(state.cliplist[1], "大阪オフィス");
  EXPECT_EQ(text::narrow(menus.clipCaption(0)), "00 - ");
  EXPECT_EQ(text::narrow(menus.clipCaption(1)), "01 - 大阪オフィス");
  EXPECT_EQ(text::narrow(menus.clipCaption(2)), "02 - 東京オフィス");
}

TEST_F(SettingTest, CancelAndEveryOtherCloseWriteNothingAndGiveThePanelBack) {
  for (const UINT close : {UINT{WM_COMMAND}, UINT{WM_CLOSE}}) {
    EnableWindow(panel, FALSE);
    dialog.show();
    ASSERT_TRUE(dialog.isLoaded());
    click(frmsetting::kCheck3Id);
    click(frmsetting::kOption3Id + 1);
    SetWindowTextW(item(frmsetting::kText3Id + 3), L"changed");
    if (close == WM_COMMAND)
      click(IDCANCEL);
    else
      SendMessageW(dialog.hwnd(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(dialog.isLoaded()) << close;
    EXPECT_TRUE(IsWindowEnabled(panel)) << close;
    HKEY key;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, kTestKey, 0, KEY_READ, &key), ERROR_SUCCESS) << close;
    EXPECT_EQ(state.lzh_makefolder, 1);
    EXPECT_EQ(state.lzh_killmode, 0);
    EXPECT_EQ(state.cliplist[3], "");
    EXPECT_EQ(text::narrow(menus.clipCaption(3)), "before");
  }
}

TEST_F(SettingTest, AboutBoxOpensOnceGivesThePanelBackAndOutlivesTheDialog) {
  dialog.show();
  ASSERT_TRUE(dialog.isLoaded());
  click(frmsetting::kCommand4Id);
  const HWND box = aboutWindow();
  ASSERT_NE(box, nullptr);
  click(frmsetting::kCommand4Id);
  EXPECT_EQ(aboutWindows(), 1);
  EXPECT_EQ(aboutWindow(), box);
  EXPECT_TRUE(dialog.isLoaded());

  const LONG style = GetWindowLongW(box, GWL_STYLE);
  EXPECT_TRUE(style & WS_SYSMENU);
  EXPECT_EQ(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  const std::map<std::string, bool> texts = childTexts(box);
  for (const char* label : {"Tarvolin", "Version : 3.0", "for Windows 95,98", "すぺしゃるサンスクス", "OK"})
    EXPECT_TRUE(texts.count(label) && texts.at(label)) << label;
  RECT outer;
  GetWindowRect(box, &outer);
  EXPECT_LE(std::abs((outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);
  const HWND picture = GetDlgItem(box, frmabout::kPictureId);
  EXPECT_EQ(placeIn(box, picture).left, 8);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  HDC dc = GetDC(picture);
  EXPECT_EQ(GetPixel(dc, 300, 160), frmabout::kBackground);
  ReleaseDC(picture, dc);

  // Closing the box enables the panel while the dialog stays open.
  EXPECT_FALSE(IsWindowEnabled(panel));
  SendMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
  EXPECT_FALSE(about.isLoaded());
  EXPECT_TRUE(IsWindowEnabled(panel));
  EXPECT_TRUE(dialog.isLoaded());

  // Closing the dialog leaves an open box open; its close box enables the panel too.
  click(frmsetting::kCommand4Id);
  click(IDCANCEL);
  EXPECT_TRUE(about.isLoaded());
  EnableWindow(panel, FALSE);
  SendMessageW(about.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(about.isLoaded());
  EXPECT_TRUE(IsWindowEnabled(panel));
}

// The register dialog edits the slot whose menu opened it: no other window that closes
// may let the panel take a right click on another slot while it is open.
TEST_F(SettingTest, RegisterDialogKeepsThePanelDisabledWhenTheDialogOrTheAboutBoxCloses) {
  dialog.show();
  click(frmsetting::kCommand4Id);
  SendMessageW(GetDlgItem(aboutWindow(), IDOK), BM_CLICK, 0, 0);
  ASSERT_TRUE(IsWindowEnabled(panel));

  state.selectedSlot = 4;
  FakeStore slotStore;
  FakeHost host;
  EnableWindow(panel, FALSE);
  frmAddSoft addSoft{state, slotStore, host, panel};
  addSoft.show();
  ASSERT_TRUE(addSoft.isLoaded());
  click(IDCANCEL);
  EXPECT_FALSE(dialog.isLoaded());
  EXPECT_FALSE(IsWindowEnabled(panel));
  about.show();
  SendMessageW(about.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_FALSE(about.isLoaded());
  EXPECT_FALSE(IsWindowEnabled(panel));

  SendMessageW(addSoft.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(addSoft.isLoaded());
  EXPECT_TRUE(IsWindowEnabled(panel));
  // Once it is gone, the other windows give the panel back again.
  EnableWindow(panel, FALSE);
  about.show();
  SendMessageW(about.hwnd(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(IsWindowEnabled(panel));
}

// Both folder browsers are modal to the dialog, which cannot be clicked or closed behind them.
TEST_F(SettingTest, FolderBrowsersAreModalToTheDialog) {
  dialog.show();
  ASSERT_TRUE(dialog.isLoaded());
  for (const int button : {frmsetting::kCommand2Id, frmsetting::kCommand5Id}) {
    HWND owner = nullptr;
    bool formEnabled = true;
    DialogUser user([&](HWND browser, const std::wstring&) {
      owner = GetWindow(browser, GW_OWNER);
      formEnabled = IsWindowEnabled(dialog.hwnd()) != FALSE;
      pressButton(browser, IDCANCEL);
    });
    click(button);
    ASSERT_TRUE(user.answered());
    EXPECT_EQ(owner, dialog.hwnd()) << button;
    EXPECT_FALSE(formEnabled) << button;
    EXPECT_TRUE(IsWindowEnabled(dialog.hwnd())) << button;
  }
  EXPECT_EQ(windowText(item(frmsetting::kText1Id)), "C:\\Tarvolin\\");
}

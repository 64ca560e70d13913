#include "slots/frmAddSoft_win32.h"

#include <gtest/gtest.h>

#include <set>

#include "base/wide.h"
#include "support/fake_host.h"
#include "support/dialog_user_win32.h"
#include "support/fake_store.h"
#include "support/files_win32.h"
#include "support/launcher_process_win32.h"

namespace {

std::string windowText(HWND window) {
  wchar_t buffer[512] = {};
  GetWindowTextW(window, buffer, 512);
  return text::narrow(buffer);
}

BOOL CALLBACK collectText(HWND child, LPARAM out) {
  if (IsWindowVisible(child)) reinterpret_cast<std::set<std::string>*>(out)->insert(windowText(child));
  return TRUE;
}

HWND childOfClass(HWND parent, const wchar_t* className) {
  struct Search {
    const wchar_t* name;
    HWND found;
  } search{className, nullptr};
  EnumChildWindows(
      parent,
      [](HWND child, LPARAM data) {
        auto* s = reinterpret_cast<Search*>(data);
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (lstrcmpW(name, s->name) == 0) s->found = child;
        return s->found ? FALSE : TRUE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.found;
}

class AddSoftTest : public testing::Test {
 protected:
  AddSoftTest() {
    state.selectedSlot = 2;
    EnableWindow(panel, FALSE);
  }
  ~AddSoftTest() override { DestroyWindow(panel); }

  std::set<std::string> shownTexts() const {
    std::set<std::string> texts;
    EnumChildWindows(dialog.hwnd(), collectText, reinterpret_cast<LPARAM>(&texts));
    return texts;
  }
  HWND item(int id) const { return GetDlgItem(dialog.hwnd(), id); }

  const std::string program = text::narrow(binFolder() + L"three_icons.exe");
  GlobalState state;
  FakeStore store;
  FakeHost host;
  HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 77, 239, nullptr, nullptr, nullptr, nullptr);
  frmAddSoft dialog{state, store, host, panel};
};

}  // namespace

TEST_F(AddSoftTest, EmptySlotOpensCentredWithoutPickerAndCancelEnablesThePanel) {
  dialog.show();
  ASSERT_TRUE(dialog.isLoaded());
  EXPECT_EQ(windowText(dialog.hwnd()), "アプリケーションの登録・変更");
  const LONG style = GetWindowLongW(dialog.hwnd(), GWL_STYLE);
  EXPECT_EQ(style & (WS_SYSMENU | WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME), 0);
  RECT outer, client;
  GetWindowRect(dialog.hwnd(), &outer);
  GetClientRect(dialog.hwnd(), &client);
  EXPECT_EQ(outer.right - outer.left, 347);
  EXPECT_EQ(client.bottom, 255);
  EXPECT_LE(std::abs((outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1);
  EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1);

  // Places in the client area, from the layout's twips at 15 to the pixel.
  struct Place {
    HWND control;
    RECT expected;
  };
  const Place places[] = {
      {item(1100), {16, 16, 16 + 81, 16 + 17}},  {item(1101), {136, 16, 136 + 65, 16 + 17}},
      {item(1102), {248, 16, 248 + 57, 16 + 17}}, {item(1002), {320, 44, 320 + 17, 44 + 17}},
      {item(1003), {320, 68, 320 + 17, 68 + 17}}, {item(1012), {72, 92, 72 + 241, 92 + 18}},
      {item(IDOK), {216, 224, 216 + 57, 224 + 25}}, {item(IDCANCEL), {280, 224, 280 + 57, 224 + 25}},
      {childOfClass(dialog.hwnd(), L"TarvolinIconViewport"), {24, 136, 24 + 295, 136 + 53}},
  };
  for (const auto& [placed, expected] : places) {
    RECT actual;
    GetWindowRect(placed, &actual);
    MapWindowPoints(nullptr, dialog.hwnd(), reinterpret_cast<POINT*>(&actual), 2);
    EXPECT_EQ(std::vector<LONG>({actual.left, actual.top, actual.right, actual.bottom}),
              std::vector<LONG>({expected.left, expected.top, expected.right, expected.bottom}))
        << GetDlgCtrlID(placed);
  }

  const std::set<std::string> texts = shownTexts();
  for (const char* caption : {"登録するもの", "ｱﾌﾟﾘｹｰｼｮﾝ", "ﾌｫﾙﾀﾞ", "ﾌｧｲﾙ", "リンク先", "ｱｲｺﾝ取込先", "表示文字", "...",
                              "OK", "ｷｬﾝｾﾙ"})
    EXPECT_TRUE(texts.count(caption)) << caption;
  EXPECT_FALSE(texts.count("アイコンの設定"));
  EXPECT_FALSE(IsWindowVisible(childOfClass(dialog.hwnd(), L"TarvolinIconViewport")));
  EXPECT_FALSE(IsWindowEnabled(item(IDOK)));
  EXPECT_TRUE(IsWindowEnabled(item(1002)));
  EXPECT_FALSE(IsWindowEnabled(item(1003)));
  EXPECT_EQ(SendMessageW(item(1100), BM_GETCHECK, 0, 0), BST_CHECKED);

  SendMessageW(dialog.hwnd(), WM_COMMAND, IDCANCEL, 0);
  EXPECT_FALSE(dialog.isLoaded());
  EXPECT_TRUE(IsWindowEnabled(panel));
  EXPECT_TRUE(store.writes.empty());
}

TEST_F(AddSoftTest, RegisteredSlotShowsItsIconsAndOkStoresTheClickedIconAndTypedText) {
  state.slot(2) = Slot{program, 1, "three", program, kApplication};
  dialog.show();
  ASSERT_TRUE(dialog.isLoaded());
  const std::set<std::string> texts = shownTexts();
  for (const std::string& shown : {program, std::string("three"), std::string("3"), std::string("アイコン数"),
                                   std::string("アイコンの設定")})
    EXPECT_TRUE(texts.count(shown)) << shown;
  EXPECT_TRUE(IsWindowVisible(childOfClass(dialog.hwnd(), L"TarvolinIconViewport")));
  EXPECT_TRUE(IsWindowEnabled(item(IDOK)));
  EXPECT_TRUE(IsWindowEnabled(item(1003)));
  EXPECT_EQ(dialog.model().selectedIcon(), 1);

  SendMessageW(childOfClass(dialog.hwnd(), L"TarvolinIconStrip"), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(80, 4));
  SetWindowTextW(item(1012), L"三つ");
  SendMessageW(dialog.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(dialog.isLoaded());
  EXPECT_TRUE(IsWindowEnabled(panel));
  const std::vector<std::pair<std::string, std::string>> written{
      {"file_name2", program}, {"icon_no2", "2"}, {"help_Text2", "三つ"}, {"loadIcon_Name2", program}, {"kubetu2", "1"}};
  EXPECT_EQ(store.writes, written);
  EXPECT_EQ(host.calls, (std::vector<std::string>{"showIcon"}));
}

TEST_F(AddSoftTest, FindExecutableAnswersWithTheAssociatedProgramOrAnErrorCode) {
  // A file type of the test's own, opened by three_icons.exe (Wine's shell reads the machine's classes).
  const std::wstring command = L"\"" + text::widen(program) + L"\" \"%1\"";
  RegSetKeyValueW(HKEY_CLASSES_ROOT, L".tvregtest", nullptr, REG_SZ,
                  L"TarvolinRegisterTest", sizeof L"TarvolinRegisterTest");
  RegSetKeyValueW(HKEY_CLASSES_ROOT, L"TarvolinRegisterTest\\shell\\open\\command",
                  nullptr, REG_SZ, command.c_str(), static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)));
  const std::string document = tempFolder() + "登録 試験.tvregtest";
  const std::string unknown = tempFolder() + "登録 試験.qqzz";
  writeFile(document);
  writeFile(unknown);

  const Association found = dialog.findExecutable(document);
  EXPECT_EQ(classify(found.code), AssociationClass::Found) << found.code;
  EXPECT_EQ(CompareStringOrdinal(text::widen(found.program).c_str(), -1, text::widen(program).c_str(), -1, TRUE),
            CSTR_EQUAL)
      << found.program;
  const Association none = dialog.findExecutable(unknown);
  EXPECT_EQ(classify(none.code), AssociationClass::NotAssociated) << none.code;
  EXPECT_EQ(none.program, "");

  DeleteFileW(text::widen(document).c_str());
  DeleteFileW(text::widen(unknown).c_str());
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L".tvregtest");
  RegDeleteTreeW(HKEY_CLASSES_ROOT, L"TarvolinRegisterTest");
}

// The folder browser is modal to the dialog; whatever reaches the dialog while it is open
// (a kind change, a forced close) leaves no folder stored as an application and no crash.
TEST_F(AddSoftTest, FolderBrowserIsModalToTheDialogAndItsAnswerIsDroppedWhenTheDialogChanged) {
  for (const bool closeMeanwhile : {false, true}) {
    dialog.show();
    ASSERT_TRUE(dialog.isLoaded());
    const HWND form = dialog.hwnd();
    SendMessageW(item(1101), BM_CLICK, 0, 0);
    ASSERT_EQ(dialog.model().option, 1);
    HWND owner = nullptr;
    bool formEnabled = true;
    DialogUser user([&](HWND browser, const std::wstring&) {
      owner = GetWindow(browser, GW_OWNER);
      formEnabled = IsWindowEnabled(form) != FALSE;
      if (closeMeanwhile)
        PostMessageW(form, WM_CLOSE, 0, 0);
      else
        PostMessageW(form, WM_COMMAND, MAKEWPARAM(1100, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(form, 1100)));
      pressButton(browser, IDOK);
    });
    SendMessageW(form, WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), reinterpret_cast<LPARAM>(item(1002)));
    ASSERT_TRUE(user.answered());
    EXPECT_EQ(owner, form) << closeMeanwhile;
    EXPECT_FALSE(formEnabled) << closeMeanwhile;
    EXPECT_EQ(dialog.isLoaded(), !closeMeanwhile);
    EXPECT_EQ(dialog.model().Text1[0], "") << closeMeanwhile;
    if (dialog.isLoaded()) {
      EXPECT_EQ(dialog.model().option, 0);
      EXPECT_FALSE(IsWindowEnabled(item(IDOK)));
      SendMessageW(form, WM_COMMAND, IDOK, 0);
      SendMessageW(form, WM_COMMAND, IDCANCEL, 0);
    }
    EXPECT_TRUE(IsWindowEnabled(panel));
    EXPECT_TRUE(store.writes.empty()) << closeMeanwhile;
    EnableWindow(panel, FALSE);
  }
}

// A shortcut chosen in the open-file dialog is registered as the shortcut itself, so a
// shortcut to a document is taken as an application slot and starts through the shell.
TEST_F(AddSoftTest, ChosenShortcutIsRegisteredAsItselfEndToEnd) {
  const std::string document = tempFolder() + "ショートカット先.txt";
  const std::string shortcut = tempFolder() + "文書への近道.lnk";
  writeFile(document);
  ASSERT_TRUE(makeShortcut(shortcut, document));
  dialog.show();
  ASSERT_TRUE(dialog.isLoaded());
  DialogUser user([&](HWND chooser, const std::wstring&) {
    const std::wstring name = text::widen(shortcut);
    for (int box : {0x47C, 0x480}) SetDlgItemTextW(chooser, box, name.c_str());
    pressButton(chooser, IDOK);
    // A shortcut holds no icons: the dialog says it takes shell32.dll's instead.
    if (const HWND notice = waitForDialog(chooser)) pressButton(notice, IDOK);
  });
  SendMessageW(dialog.hwnd(), WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), reinterpret_cast<LPARAM>(item(1002)));
  ASSERT_TRUE(user.answered());
  EXPECT_EQ(dialog.model().Text1[0], shortcut);
  SendMessageW(dialog.hwnd(), WM_COMMAND, IDOK, 0);
  EXPECT_FALSE(dialog.isLoaded());
  ASSERT_EQ(store.writes.size(), 5u);
  EXPECT_EQ(store.writes[0], (std::pair<std::string, std::string>{"file_name2", shortcut}));
  EXPECT_EQ(store.writes[4], (std::pair<std::string, std::string>{"kubetu2", "1"}));
  DeleteFileW(text::widen(shortcut).c_str());
  DeleteFileW(text::widen(document).c_str());
}

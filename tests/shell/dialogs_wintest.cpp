// The shell's dialogs for real: a helper thread plays the user and answers the
// dialog that the call on the test's thread opens.
#include <windows.h>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "base/wide.h"
#include "shell/fileBas_win32.h"
#include "support/dialog_user_win32.h"
#include "support/files_win32.h"

TEST(OpenFileDialog, CancelGivesErrAndTheTitleIsTheProgramsOwn) {
  std::wstring seenTitle;
  DialogUser user([&](HWND dialog, const std::wstring& title) {
    seenTitle = title;
    pressButton(dialog, IDCANCEL);
  });
  const std::string chosen = fileBas::openFileDialog(nullptr, std::string("Lzh Files(*.Lzh)\0*.lzh\0", 24), "C:\\");
  ASSERT_TRUE(user.answered());
  EXPECT_EQ(chosen, "err");
  EXPECT_EQ(seenTitle, L"ファイルの選択");
}

TEST(OpenFileDialog, ChosenFileComesBackWholeEvenBeyond255Characters) {
  // Longer than the 255 characters an old-style buffer holds, short of the 260 of a plain path.
  std::string folder = tempFolder() + "選択 試験\\";
  while (text::widen(folder).size() < 220) folder += "長いフォルダ名\\";
  ASSERT_TRUE(fileBas::makeFolder(folder));
  std::string file = folder + "書庫 ファイル";
  while (text::widen(file).size() < 254) file += "x";
  file += ".lzh";
  writeFile(file);
  ASSERT_TRUE(fileExists(file));
  ASSERT_EQ(text::widen(file).size(), 258u);

  bool accepted = false;
  DialogUser user([&](HWND dialog, const std::wstring&) {
    const std::wstring name = text::widen(file);
    for (int box : {0x47C, 0x480}) SetDlgItemTextW(dialog, box, name.c_str());
    pressButton(dialog, IDOK);
    // A dialog that refuses the name must not hang the test.
    accepted = waitUntilClosed(dialog);
    if (!accepted) pressButton(dialog, IDCANCEL);
  });
  const std::string chosen =
      fileBas::openFileDialog(nullptr, std::string("Lzh Files(*.Lzh)\0*.lzh\0Zip Files(*.Zip)\0*.zip\0", 42), folder);
  ASSERT_TRUE(user.answered());
  EXPECT_TRUE(accepted) << "the dialog refused the long name";
  EXPECT_EQ(chosen, file);
  removeTree(tempFolder() + "選択 試験");
}

TEST(BrowseForFolder, CancelGivesNullAndTheChosenFolderEndsInOneBackslash) {
  DialogUser cancel([](HWND dialog, const std::wstring&) { pressButton(dialog, IDCANCEL); });
  EXPECT_EQ(fileBas::browseForFolder(nullptr), "null");
  ASSERT_TRUE(cancel.answered());

  // Wine ignores a selection sent from outside the browser: confirm whatever it selected.
  DialogUser choose([](HWND dialog, const std::wstring&) { pressButton(dialog, IDOK); });
  const std::string chosen = fileBas::browseForFolder(nullptr);
  ASSERT_TRUE(choose.answered());
  ASSERT_GT(chosen.size(), 3u);
  EXPECT_EQ(chosen.back(), '\\');
  EXPECT_NE(chosen[chosen.size() - 2], '\\');
  EXPECT_TRUE(fileBas::folderExists(chosen)) << chosen;
}

// The confirmation is modal to the window given, so that window cannot be clicked behind it.
TEST(ShellDelete, BothDeletesRemoveEveryListedPathAfterAConfirmationModalToTheOwner) {
  const HWND panel = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 77, 239, nullptr, nullptr, nullptr, nullptr);
  const std::string root = tempFolder() + "削除 試験\\";
  ASSERT_TRUE(fileBas::makeFolder(root));
  const std::string a = root + "a 書庫.lzh";
  const std::string b = root + "b.zip";
  const std::string c = root + "c.zip";
  for (const auto& path : {a, b, c}) writeFile(path);

  std::vector<std::pair<HWND, bool>> asked;  // each confirmation's owner, and whether that was enabled
  const auto answerYes = [&](HWND dialog, const std::wstring&) {
    asked.emplace_back(GetWindow(dialog, GW_OWNER), IsWindowEnabled(panel) != FALSE);
    pressButton(dialog, IDYES);
  };
  DialogUser yes(answerYes);
  fileBas::deleteToRecycleBin(panel, a + std::string(1, '\0') + b);
  ASSERT_TRUE(yes.answered()) << "no confirmation was asked";
  EXPECT_FALSE(fileExists(a));
  EXPECT_FALSE(fileExists(b));
  EXPECT_TRUE(fileExists(c));

  DialogUser yesAgain(answerYes);
  fileBas::deleteCompletely(panel, c);
  ASSERT_TRUE(yesAgain.answered()) << "no confirmation was asked";
  EXPECT_FALSE(fileExists(c));
  const std::vector<std::pair<HWND, bool>> modal(2, {panel, false});
  EXPECT_EQ(asked, modal);
  EXPECT_TRUE(IsWindowEnabled(panel));
  DestroyWindow(panel);
  RemoveDirectoryW(text::widen(root).c_str());
}

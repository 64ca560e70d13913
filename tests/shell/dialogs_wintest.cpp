// The shell's dialogs for real: a helper thread plays the user and answers the
// dialog that the call on the test's thread opens.
#include <windows.h>

#include <gtest/gtest.h>

#include "common/wide.h"
#include "shell/fileBas_win32.h"
#include "support/dialog_user_win32.h"
#include "support/files_win32.h"

TEST(OpenFileDialog, CancelGivesErrAndTheTitleIsTheProgramsOwn) {
  std::wstring seenTitle;
  auto user = answerDialog([&](HWND dialog, const std::wstring& title) {
    seenTitle = title;
    pressButton(dialog, IDCANCEL);
  });
  const std::string chosen = fileBas::openFileDialog(nullptr, std::string("Lzh Files(*.Lzh)\0*.lzh\0", 24), "C:\\");
  user.join();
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

  auto user = answerDialog([&](HWND dialog, const std::wstring&) {
    const std::wstring name = text::widen(file);
    for (int box : {0x47C, 0x480}) SetDlgItemTextW(dialog, box, name.c_str());
    pressButton(dialog, IDOK);
    // A dialog that refu the name must not hang the test.
    Sleep(3000);
    if (IsWindow(dialog)) pressButton(dialog, IDCANCEL);
  });
  const std::string chosen =
      fileBas::openFileDialog(nullptr, std::string("Lzh Files(*.Lzh)\0*.lzh\0Zip Files(*.Zip)\0*.zip\0", 42), folder);
  user.join();
  EXPECT_EQ(chosen, file);
  removeTree(tempFolder() + "選択 試験");
}

TEST(BrowseForFolder, CancelGivesNullAndTheChosenFolderEndsInOneBackslash) {
  auto cancel = answerDialog([](HWND dialog, const std::wstring&) { pressButton(dialog, IDCANCEL); });
  EXPECT_EQ(fileBas::browseForFolder(nullptr), "null");
  cancel.join();

  auto choose = answerDialog([](HWND dialog, const std::wstring&) { pressButton(dialog, IDOK); });
  const std::string chosen = fileBas::browseForFolder(nullptr);
  choose.join();
  ASSERT_GT(chosen.size(), 3u);
  EXPECT_EQ(chosen.back(), '\\');
  EXPECT_NE(chosen[chosen.size() - 2], '\\');
  EXPECT_TRUE(fileBas::folderExists(chosen)) << chosen;
}

TEST(ShellDelete, BothDeletesRemoveEveryListedPathAfterTheShellsConfirmation) {
  const std::string root = tempFolder() + "削除 試験\\";
  ASSERT_TRUE(fileBas::makeFolder(root));
  const std::string a = root + "a 書庫.lzh";
  const std::string b = root + "b.zip";
  const std::string c = root + "c.zip";
  for (const auto& path : {a, b, c}) writeFile(path);

  auto yes = answerDialog([](HWND dialog, const std::wstring&) { pressButton(dialog, IDYES); });
  fileBas::deleteToRecycleBin(a + std::string(1, '\0') + b);
  yes.join();
  EXPECT_FALSE(fileExists(a));
  EXPECT_FALSE(fileExists(b));
  EXPECT_TRUE(fileExists(c));

  auto yesAgain = answerDialog([](HWND dialog, const std::wstring&) { pressButton(dialog, IDYES); });
  fileBas::deleteCompletely(c);
  yesAgain.join();
  EXPECT_FALSE(fileExists(c));
  RemoveDirectoryW(text::widen(root).c_str());
}

#include "shell/fileBas_win32.h"

#include <commdlg.h>
#include <shellapi.h>
#include <shlobj.h>

#include <vector>

#include "base/library_function_win32.h"
#include "base/wide.h"
#include "common/system_libraries_win32.h"
#include "shell/fileBas.h"

namespace fileBas {
namespace {

class Win32Folders : public FolderOperations {
 public:
  bool exists(const std::string& folder) override { return folderExists(folder); }
  // Made meanwhile by someone else, or there all along (a root): the folder is there.
  bool create(const std::string& folder) override {
    return CreateDirectoryW(text::widen(folder).c_str(), nullptr) != 0 || folderExists(folder);
  }
};

std::string windowsFolder(UINT (*query)(LPWSTR, UINT)) {
  wchar_t buffer[MAX_PATH] = {};
  const UINT n = query(buffer, MAX_PATH);
  return (n > 0 && n < MAX_PATH) ? text::narrow(buffer) : std::string();
}

// The dialog's library and those it brings load on the first use, not with the program.
bool showOpenDialog(OPENFILENAMEW& dialog) {
  static const auto open = systemFunction<decltype(&GetOpenFileNameW)>(L"comdlg32.dll", "GetOpenFileNameW");
  return open && open(&dialog);
}

std::string environmentPath() {
  const DWORD n = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (n == 0) return {};
  std::wstring value(n, L'\0');
  value.resize(GetEnvironmentVariableW(L"PATH", value.data(), n));
  return text::narrow(value);
}

void shellDelete(HWND owner, std::string_view paths, FILEOP_FLAGS flags) {
  processPendingMessages();
  std::wstring from = text::widen(paths);
  from.append(2, L'\0');  // the list ends in an extra NUL after the last path's own
  SHFILEOPSTRUCTW operation{};
  operation.hwnd = owner;
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = flags;
  shell32::SHFileOperationW(&operation);
}

}  // namespace

std::string programFolder() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n < path.size()) {
      path.resize(n);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::string full = text::narrow(path);
  const std::string folder = folderOf(full);
  // C:\ keeps its backslash; any other folder loses it.
  return folder.size() <= 3 ? folder : folder.substr(0, folder.size() - 1);
}

// By the attributes: an empty drive root has no entries to find, and a folder
// the user may not list is still a folder.
bool folderExists(std::string_view path) {
  const DWORD attributes = GetFileAttributesW(text::widen(addBackslash(path)).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::string> findOnSearchPath(std::string_view name) {
  const std::wstring file = text::widen(name);
  const auto folders = libraryFolders(programFolder(), windowsFolder(GetSystemDirectoryW),
                                      windowsFolder(GetWindowsDirectoryW), environmentPath());
  for (const auto& folder : folders) {
    wchar_t found[1024];
    const DWORD n = SearchPathW(text::widen(folder).c_str(), file.c_str(), nullptr, 1024, found, nullptr);
    if (n > 0 && n < 1024) return text::narrow(found);
  }
  return std::nullopt;
}

bool isOnSearchPath(std::string_view name) { return findOnSearchPath(name).has_value(); }

bool makeFolder(std::string_view path) {
  Win32Folders folders;
  return fileBas::makeFolder(path, folders);
}

bool removeEmptyFolder(std::string_view path) { return RemoveDirectoryW(text::widen(path).c_str()) != 0; }

void deleteToRecycleBin(HWND owner, std::string_view paths) { shellDelete(owner, paths, FOF_ALLOWUNDO); }

void deleteCompletely(HWND owner, std::string_view paths) { shellDelete(owner, paths, FOF_SILENT); }

std::string openFileDialog(HWND owner, std::string_view filter, std::string_view startFolder) {
  std::wstring filterText = text::widen(filter);
  filterText.push_back(L'\0');
  const std::wstring initial = text::widen(startFolder);
  // Long paths are welcome: the buffer holds any path the file system does.
  std::vector<wchar_t> file(32768, L'\0');
  std::vector<wchar_t> title(256, L'\0');
  OPENFILENAMEW dialog{};
  dialog.lStructSize = sizeof dialog;
  dialog.hwndOwner = owner;
  dialog.hInstance = GetModuleHandleW(nullptr);
  dialog.lpstrFilter = filterText.c_str();
  dialog.nFilterIndex = 1;
  dialog.lpstrFile = file.data();
  dialog.nMaxFile = static_cast<DWORD>(file.size());
  dialog.lpstrFileTitle = title.data();
  dialog.nMaxFileTitle = static_cast<DWORD>(title.size());
  dialog.lpstrInitialDir = initial.empty() ? nullptr : initial.c_str();
  dialog.lpstrTitle = L"ファイルの選択";
  // A chosen shortcut comes back as itself, not as the file it points to.
  dialog.Flags = OFN_EXPLORER | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NODEREFERENCELINKS;
  if (!showOpenDialog(dialog)) return std::string(kNoFile);
  return text::narrow(file.data());
}

std::string browseForFolder(HWND owner) {
  BROWSEINFOW browse{};
  browse.hwndOwner = owner;
  browse.lpszTitle = L"解凍先ﾌｫﾙﾀﾞ";
  browse.ulFlags = BIF_RETURNONLYFSDIRS;
  PIDLIST_ABSOLUTE chosen = shell32::SHBrowseForFolderW(&browse);
  std::vector<wchar_t> path(32768, L'\0');
  if (chosen) {
    shell32::SHGetPathFromIDListEx(chosen, path.data(), static_cast<DWORD>(path.size()), GPFIDL_DEFAULT);
    ole32::CoTaskMemFree(chosen);
  }
  return chosenFolderResult(text::narrow(path.data()));
}

void processPendingMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

std::string currentFolder() {
  std::vector<wchar_t> folder(GetCurrentDirectoryW(0, nullptr) + 1, L'\0');
  GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
  return text::narrow(folder.data());
}

}  // namespace fileBas

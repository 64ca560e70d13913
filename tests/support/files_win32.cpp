#include "support/files_win32.h"

#include <windows.h>
#include <objidl.h>
#include <shellapi.h>
#include <shlobj.h>

#include "base/wide.h"

std::string tempFolder() {
  wchar_t path[MAX_PATH];
  GetTempPathW(MAX_PATH, path);
  return text::narrow(path);
}

void writeFile(const std::string& path) {
  HANDLE file = CreateFileW(text::widen(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (file != INVALID_HANDLE_VALUE) CloseHandle(file);
}

bool fileExists(const std::string& path) {
  return GetFileAttributesW(text::widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

void removeTree(const std::string& folder) {
  std::wstring from = text::widen(folder);
  while (!from.empty() && from.back() == L'\\') from.pop_back();
  from.append(2, L'\0');
  SHFILEOPSTRUCTW operation{};
  operation.wFunc = FO_DELETE;
  operation.pFrom = from.c_str();
  operation.fFlags = FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
  SHFileOperationW(&operation);
}

bool makeShortcut(const std::string& path, const std::string& target) {
  CoInitialize(nullptr);
  IShellLinkW* link = nullptr;
  if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                              reinterpret_cast<void**>(&link))))
    return false;
  IPersistFile* file = nullptr;
  bool saved = SUCCEEDED(link->SetPath(text::widen(target).c_str())) &&
               SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file)));
  if (file) {
    saved = saved && SUCCEEDED(file->Save(text::widen(path).c_str(), TRUE));
    file->Release();
  }
  link->Release();
  return saved;
}

FileRemovedOnExit::FileRemovedOnExit(std::wstring path) : path_(std::move(path)) { DeleteFileW(path_.c_str()); }

FileRemovedOnExit::~FileRemovedOnExit() { DeleteFileW(path_.c_str()); }

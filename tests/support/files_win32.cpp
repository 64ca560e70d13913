#include "support/files_win32.h"

#include <windows.h>
#include <shellapi.h>

#include "common/wide.h"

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

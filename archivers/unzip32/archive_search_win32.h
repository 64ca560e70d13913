#pragma once
// The open archives of unzip32.dll's search functions. Handles are checked
// before use, so a stale or made-up handle gives an error, never a crash.
#include <windows.h>

#include <string>

namespace unzip32 {

// nullptr when the archive cannot be read as a ZIP archive.
HANDLE openSearch(const std::string& utf8Path);
// 0 with the record filled, -1 when no further member matches, an error code otherwise.
int findFirst(HANDLE archive, const char* pattern, void* record);
int findNext(HANDLE archive, void* record);
int closeSearch(HANDLE archive);

}  // namespace unzip32

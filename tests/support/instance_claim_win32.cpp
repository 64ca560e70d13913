// A test program that tells whether a launcher of this user still holds its
// single-instance claim: exit code 0 when the claim is free, 1 while it is held.
// A script waits on it before a next start, which would otherwise end at once.
// A console program: it opens no window, so it never starts or keeps Wine's desktop.
#include <windows.h>

#include "support/launcher_claim_win32.h"

int wmain() {
  const std::wstring name = launcherClaimName();
  if (name.empty()) return 2;
  const HANDLE claim = OpenMutexW(SYNCHRONIZE, FALSE, name.c_str());
  if (!claim) return GetLastError() == ERROR_FILE_NOT_FOUND ? 0 : 1;
  CloseHandle(claim);
  return 1;
}

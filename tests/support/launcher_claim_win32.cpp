#include "support/launcher_claim_win32.h"

#include <windows.h>
#include <sddl.h>

std::wstring launcherClaimName() {
  HANDLE token = nullptr;
  if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return L"";
  BYTE buffer[256];
  DWORD size = 0;
  std::wstring name;
  wchar_t* sid = nullptr;
  if (GetTokenInformation(token, TokenUser, buffer, sizeof buffer, &size) &&
      ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid, &sid)) {
    name = L"Global\\Tarvolin.Launcher." + std::wstring(sid);
    LocalFree(sid);
  }
  CloseHandle(token);
  return name;
}

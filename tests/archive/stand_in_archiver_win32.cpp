// A stand-in for both archiver libraries: extracts nothing and returns the code
// the test put in TARVOLIN_STAND_IN_RESULT; records the owner window it was given
// in TARVOLIN_STAND_IN_OWNER, so that tests see what the program passed.
#include <windows.h>

#include <cwchar>
#include <string>

namespace {

int answer(HWND owner) {
  SetEnvironmentVariableW(L"TARVOLIN_STAND_IN_OWNER", std::to_wstring(reinterpret_cast<UINT_PTR>(owner)).c_str());
  wchar_t code[32] = {};
  if (GetEnvironmentVariableW(L"TARVOLIN_STAND_IN_RESULT", code, 32) == 0) return 0;
  return static_cast<int>(std::wcstol(code, nullptr, 0));
}

}  // namespace

extern "C" {

int WINAPI Unlha(HWND owner, LPCSTR, LPSTR, DWORD) { return answer(owner); }
int WINAPI UnlhaW(HWND owner, LPCWSTR, LPWSTR, DWORD) { return answer(owner); }
int WINAPI UnZip(HWND owner, LPCSTR, LPSTR, DWORD) { return answer(owner); }
int WINAPI UnZipW(HWND owner, LPCWSTR, LPWSTR, DWORD) { return answer(owner); }

}  // extern "C"

#include "common/system_libraries_win32.h"

#include <utility>

#include "base/library_function_win32.h"

namespace {

// One function of a system library, found once; `failed` stands for a call that could not be made.
template <class Function>
class LateFunction {
 public:
  LateFunction(const wchar_t* library, const char* name) : function_(systemFunction<Function>(library, name)) {}

  template <class Result, class... Arguments>
  Result callOr(Result failed, Arguments&&... arguments) const {
    return function_ ? function_(std::forward<Arguments>(arguments)...) : failed;
  }

  template <class... Arguments>
  void call(Arguments&&... arguments) const {
    if (function_) function_(std::forward<Arguments>(arguments)...);
  }

 private:
  Function function_;
};

constexpr wchar_t kShell[] = L"shell32.dll";
constexpr wchar_t kOle[] = L"ole32.dll";

}  // namespace

namespace shell32 {

UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size) {
  static const LateFunction<decltype(&::DragQueryFileW)> function(kShell, "DragQueryFileW");
  return function.callOr(0u, drop, index, file, size);
}

BOOL DragQueryPoint(HDROP drop, POINT* point) {
  static const LateFunction<decltype(&::DragQueryPoint)> function(kShell, "DragQueryPoint");
  return function.callOr(FALSE, drop, point);
}

void DragFinish(HDROP drop) {
  static const LateFunction<decltype(&::DragFinish)> function(kShell, "DragFinish");
  function.call(drop);
}

HICON ExtractIconW(HINSTANCE instance, LPCWSTR file, UINT index) {
  static const LateFunction<decltype(&::ExtractIconW)> function(kShell, "ExtractIconW");
  return function.callOr(HICON{}, instance, file, index);
}

HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR folder, LPWSTR program) {
  static const LateFunction<decltype(&::FindExecutableW)> function(kShell, "FindExecutableW");
  // As the shell answers when it cannot run: a code of 32 or less.
  return function.callOr(HINSTANCE{}, file, folder, program);
}

UINT_PTR SHAppBarMessage(DWORD message, APPBARDATA* data) {
  static const LateFunction<decltype(&::SHAppBarMessage)> function(kShell, "SHAppBarMessage");
  return function.callOr(UINT_PTR{0}, message, data);
}

PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* browse) {
  static const LateFunction<decltype(&::SHBrowseForFolderW)> function(kShell, "SHBrowseForFolderW");
  return function.callOr(PIDLIST_ABSOLUTE{}, browse);
}

int SHFileOperationW(SHFILEOPSTRUCTW* operation) {
  static const LateFunction<decltype(&::SHFileOperationW)> function(kShell, "SHFileOperationW");
  return function.callOr(static_cast<int>(ERROR_PROC_NOT_FOUND), operation);
}

BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, PWSTR path, DWORD size, GPFIDL_FLAGS flags) {
  static const LateFunction<decltype(&::SHGetPathFromIDListEx)> function(kShell, "SHGetPathFromIDListEx");
  return function.callOr(FALSE, list, path, size, flags);
}

HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show) {
  static const LateFunction<decltype(&::ShellExecuteW)> function(kShell, "ShellExecuteW");
  return function.callOr(HINSTANCE{}, owner, verb, file, parameters, folder, show);
}

}  // namespace shell32

namespace ole32 {

HRESULT OleInitialize(LPVOID reserved) {
  static const LateFunction<decltype(&::OleInitialize)> function(kOle, "OleInitialize");
  return function.callOr(E_NOTIMPL, reserved);
}

HRESULT RegisterDragDrop(HWND window, IDropTarget* target) {
  static const LateFunction<decltype(&::RegisterDragDrop)> function(kOle, "RegisterDragDrop");
  return function.callOr(E_NOTIMPL, window, target);
}

HRESULT RevokeDragDrop(HWND window) {
  static const LateFunction<decltype(&::RevokeDragDrop)> function(kOle, "RevokeDragDrop");
  return function.callOr(E_NOTIMPL, window);
}

void ReleaseStgMedium(STGMEDIUM* medium) {
  static const LateFunction<decltype(&::ReleaseStgMedium)> function(kOle, "ReleaseStgMedium");
  function.call(medium);
}

void CoTaskMemFree(LPVOID memory) {
  static const LateFunction<decltype(&::CoTaskMemFree)> function(kOle, "CoTaskMemFree");
  function.call(memory);
}

}  // namespace ole32

#pragma once
// The functions the program uses from the shell's and OLE's libraries, each looked up at its
// first call: neither library loads with the program, and the closed panel needs neither until
// it is on the screen. A missing library or function answers as a failed call.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

namespace shell32 {
UINT DragQueryFileW(HDROP drop, UINT index, LPWSTR file, UINT size);
BOOL DragQueryPoint(HDROP drop, POINT* point);
void DragFinish(HDROP drop);
HICON ExtractIconW(HINSTANCE instance, LPCWSTR file, UINT index);
HINSTANCE FindExecutableW(LPCWSTR file, LPCWSTR folder, LPWSTR program);
UINT_PTR SHAppBarMessage(DWORD message, APPBARDATA* data);
PIDLIST_ABSOLUTE SHBrowseForFolderW(BROWSEINFOW* browse);
int SHFileOperationW(SHFILEOPSTRUCTW* operation);
BOOL SHGetPathFromIDListEx(PCIDLIST_ABSOLUTE list, PWSTR path, DWORD size, GPFIDL_FLAGS flags);
HINSTANCE ShellExecuteW(HWND owner, LPCWSTR verb, LPCWSTR file, LPCWSTR parameters, LPCWSTR folder, INT show);
}  // namespace shell32

namespace ole32 {
HRESULT OleInitialize(LPVOID reserved);
HRESULT RegisterDragDrop(HWND window, IDropTarget* target);
HRESULT RevokeDragDrop(HWND window);
void ReleaseStgMedium(STGMEDIUM* medium);
void CoTaskMemFree(LPVOID memory);
}  // namespace ole32

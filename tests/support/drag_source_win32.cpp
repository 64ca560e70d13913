// A test program that drags files as Explorer does: a small window titled
// "DragSource" at the place given; a press on it starts an OLE drag of the files
// named on its command line (a CF_HDROP list). TARVOLIN_DRAG_EFFECTS, when set, is the
// DROPEFFECT mask the drag allows in decimal (COPY alone otherwise).
// While the drag goes on, the title tells a script where it stands:
// "DragSource: X,Y EFFECT KEYS" (the pointer, what the target under it accepts:
// none, copy, move or link, and the keys held: none, shift, ctrl or shift+ctrl).
// The program ends once the drop was handled, so a script can wait for that.
//   drag_source.exe X Y FILE...
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>
#include <shlobj.h>

#include <string>
#include <vector>

#include "support/file_list_win32.h"

namespace {

std::vector<std::wstring> files;
HWND sourceWindow = nullptr;

bool keyDown(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

const wchar_t* effectName(DWORD effect) {
  if (effect & DROPEFFECT_COPY) return L"copy";
  if (effect & DROPEFFECT_MOVE) return L"move";
  if (effect & DROPEFFECT_LINK) return L"link";
  return L"none";
}

// The keys as they are now, not as this thread last saw them.
const wchar_t* keysName() {
  const bool shift = keyDown(VK_SHIFT);
  const bool ctrl = keyDown(VK_CONTROL);
  if (shift && ctrl) return L"shift+ctrl";
  if (shift) return L"shift";
  return ctrl ? L"ctrl" : L"none";
}

void showDragState(DWORD effect) {
  POINT pointer{};
  GetCursorPos(&pointer);
  const std::wstring title = L"DragSource: " + std::to_wstring(pointer.x) + L"," + std::to_wstring(pointer.y) + L" " +
                             effectName(effect) + L" " + keysName();
  SetWindowTextW(sourceWindow, title.c_str());
}

FORMATETC fileFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

class FileData : public IDataObject {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IDataObject) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++references_; }
  ULONG STDMETHODCALLTYPE Release() override { return --references_; }
  HRESULT STDMETHODCALLTYPE GetData(FORMATETC* format, STGMEDIUM* medium) override {
    if (QueryGetData(format) != S_OK) return DV_E_FORMATETC;
    medium->tymed = TYMED_HGLOBAL;
    medium->hGlobal = fileList(files);
    medium->pUnkForRelease = nullptr;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE GetDataHere(FORMATETC*, STGMEDIUM*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE QueryGetData(FORMATETC* format) override {
    return (format->cfFormat == CF_HDROP && (format->tymed & TYMED_HGLOBAL)) ? S_OK : DV_E_FORMATETC;
  }
  HRESULT STDMETHODCALLTYPE GetCanonicalFormatEtc(FORMATETC*, FORMATETC* out) override {
    out->ptd = nullptr;
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE SetData(FORMATETC*, STGMEDIUM*, BOOL) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE EnumFormatEtc(DWORD direction, IEnumFORMATETC** formats) override {
    if (direction != DATADIR_GET) return E_NOTIMPL;
    FORMATETC format = fileFormat();
    return SHCreateStdEnumFmtEtc(1, &format, formats);
  }
  HRESULT STDMETHODCALLTYPE DAdvise(FORMATETC*, DWORD, IAdviseSink*, DWORD*) override {
    return OLE_E_ADVISENOTSUPPORTED;
  }
  HRESULT STDMETHODCALLTYPE DUnadvise(DWORD) override { return OLE_E_ADVISENOTSUPPORTED; }
  HRESULT STDMETHODCALLTYPE EnumDAdvise(IEnumSTATDATA**) override { return OLE_E_ADVISENOTSUPPORTED; }

 private:
  ULONG references_ = 1;
};

class Source : public IDropSource {
 public:
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
    if (id == IID_IUnknown || id == IID_IDropSource) {
      *object = this;
      AddRef();
      return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
  ULONG STDMETHODCALLTYPE Release() override { return 1; }
  HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL escape, DWORD keys) override {
    if (escape) return DRAGDROP_S_CANCEL;
    return (keys & MK_LBUTTON) ? S_OK : DRAGDROP_S_DROP;
  }
  HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD effect) override {
    showDragState(effect);
    return DRAGDROP_S_USEDEFAULTCURSORS;
  }
};

DWORD allowedEffects() {
  wchar_t mask[16] = {};
  if (GetEnvironmentVariableW(L"TARVOLIN_DRAG_EFFECTS", mask, 16) == 0) return DROPEFFECT_COPY;
  return static_cast<DWORD>(_wtoi(mask));
}

LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_LBUTTONDOWN) {
    FileData data;
    Source source;
    DWORD effect = 0;
    DoDragDrop(&data, &source, allowedEffects(), &effect);
    DestroyWindow(window);
    return 0;
  }
  if (message == WM_DESTROY) PostQuitMessage(0);
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
  int count = 0;
  wchar_t** arguments = CommandLineToArgvW(GetCommandLineW(), &count);
  if (count < 4) return 2;
  for (int i = 3; i < count; ++i) files.push_back(arguments[i]);
  OleInitialize(nullptr);
  WNDCLASSW windowClass{};
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = instance;
  windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
  windowClass.lpszClassName = L"DragSource";
  RegisterClassW(&windowClass);
  sourceWindow = CreateWindowExW(WS_EX_TOPMOST, L"DragSource", L"DragSource", WS_POPUP | WS_VISIBLE, _wtoi(arguments[1]),
                                 _wtoi(arguments[2]), 100, 100, nullptr, nullptr, instance, nullptr);
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  OleUninitialize();
  return 0;
}

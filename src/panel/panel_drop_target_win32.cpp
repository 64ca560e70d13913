#include "panel/panel_drop_target_win32.h"

#include "base/wide.h"
#include "common/system_libraries_win32.h"
#include "panel/panel_commands.h"

namespace {

FORMATETC fileListFormat() { return FORMATETC{CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL}; }

// GetAsyncKeyState, not GetKeyState: the panel's thread reads no keyboard input
// while it is not in front, so its own key state can be long out of date.
bool keyDownNow(int key) { return (GetAsyncKeyState(key) & 0x8000) != 0; }

static_assert(kEffectCopy == DROPEFFECT_COPY && kEffectMove == DROPEFFECT_MOVE && kEffectLink == DROPEFFECT_LINK);

// The drop effect out of those the source allows.
DWORD readOnlyEffect(DWORD allowed) { return static_cast<DWORD>(readOnlyDropEffect(static_cast<int>(allowed))); }

}  // namespace

int modifierKeysNow() { return modifierBits(keyDownNow(VK_SHIFT), keyDownNow(VK_CONTROL), keyDownNow(VK_MENU)); }

std::vector<std::string> droppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = shell32::DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(shell32::DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    path.resize(shell32::DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
    paths.push_back(text::narrow(path));
  }
  return paths;
}

std::vector<std::string> droppedPaths(IDataObject* data) {
  FORMATETC format = fileListFormat();
  STGMEDIUM medium{};
  if (FAILED(data->GetData(&format, &medium))) return {};
  // The medium's memory handle is the file list's handle itself.
  auto paths = droppedPaths(static_cast<HDROP>(medium.hGlobal));
  ole32::ReleaseStgMedium(&medium);
  return paths;
}

PanelDropTarget::PanelDropTarget(HWND window, DropReceiver& receiver) : window_(window), receiver_(receiver) {}

HRESULT PanelDropTarget::QueryInterface(REFIID id, void** object) {
  if (id == IID_IUnknown || id == IID_IDropTarget) {
    *object = static_cast<IDropTarget*>(this);
    AddRef();
    return S_OK;
  }
  *object = nullptr;
  return E_NOINTERFACE;
}

ULONG PanelDropTarget::AddRef() { return static_cast<ULONG>(InterlockedIncrement(&references_)); }

ULONG PanelDropTarget::Release() {
  const LONG left = InterlockedDecrement(&references_);
  if (left == 0) delete this;
  return static_cast<ULONG>(left);
}

DWORD PanelDropTarget::track(POINTL point, DWORD allowed) {
  POINT client{point.x, point.y};
  ScreenToClient(window_, &client);
  const bool accepted = receiver_.dragOverAt(client);
  return (carriesFiles_ && accepted) ? readOnlyEffect(allowed) : DROPEFFECT_NONE;
}

HRESULT PanelDropTarget::DragEnter(IDataObject* data, DWORD, POINTL point, DWORD* effect) {
  FORMATETC format = fileListFormat();
  carriesFiles_ = data->QueryGetData(&format) == S_OK;
  *effect = track(point, *effect);
  return S_OK;
}

HRESULT PanelDropTarget::DragOver(DWORD, POINTL point, DWORD* effect) {
  *effect = track(point, *effect);
  return S_OK;
}

HRESULT PanelDropTarget::DragLeave() { return S_OK; }

HRESULT PanelDropTarget::Drop(IDataObject* data, DWORD keys, POINTL, DWORD* effect) {
  const int modifiers = dropModifiers(modifierBits(keys & MK_SHIFT, keys & MK_CONTROL, keys & MK_ALT), modifierKeysNow());
  const auto paths = droppedPaths(data);
  *effect = paths.empty() ? DROPEFFECT_NONE : readOnlyEffect(*effect);
  receiver_.dropped(paths, modifiers);
  return S_OK;
}

#pragma once
// The panel as an OLE drop target for file lists from Explorer or any drag source.
#include <windows.h>
#include <ole2.h>
#include <shellapi.h>

#include <string>
#include <vector>

class DropReceiver {
 public:
  virtual ~DropReceiver() = default;
  // The pointer moved over the panel while dragging files; true when a drop there does something.
  virtual bool dragOverAt(POINT client) = 0;
  virtual void dropped(const std::vector<std::string>& paths, int modifiers) = 0;
};

class PanelDropTarget : public IDropTarget {
 public:
  PanelDropTarget(HWND window, DropReceiver& receiver);
  virtual ~PanelDropTarget() = default;

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override;
  ULONG STDMETHODCALLTYPE AddRef() override;
  ULONG STDMETHODCALLTYPE Release() override;
  HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragOver(DWORD keys, POINTL point, DWORD* effect) override;
  HRESULT STDMETHODCALLTYPE DragLeave() override;
  HRESULT STDMETHODCALLTYPE Drop(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;

 private:
  // The effect for the pointer at point, out of those the source allows.
  DWORD track(POINTL point, DWORD allowed);

  HWND window_;
  DropReceiver& receiver_;
  LONG references_ = 1;
  bool carriesFiles_ = false;
};

// The modifier bits (1 Shift, 2 Ctrl, 4 Alt) of the keys held right now.
int modifierKeysNow();

// The file paths a data object carries, in the drag source's order; empty when none.
std::vector<std::string> droppedPaths(IDataObject* data);
// The same from the shell's file list handle.
std::vector<std::string> droppedPaths(HDROP drop);

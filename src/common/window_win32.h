#pragma once
// A top-level window whose messages go to a C++ object.
#include <windows.h>

class Window {
 public:
  Window() = default;
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;
  virtual ~Window();

  HWND hwnd() const { return hwnd_; }
  bool isLoaded() const { return hwnd_ != nullptr; }
  void unload();

 protected:
  // Registers the class once and creates the window; false when that fails.
  bool create(const wchar_t* className, DWORD exStyle, DWORD style, int x, int y, int width, int height,
              const wchar_t* caption = L"", HWND owner = nullptr, UINT classStyle = 0);
  virtual LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
  // Called once the window is gone.
  virtual void destroyed() {}

 private:
  static LRESULT CALLBACK route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  HWND hwnd_ = nullptr;
};

// A child control of the given class at a place in pixels, in the UI font.
HWND createControl(HWND parent, const wchar_t* className, const wchar_t* text, DWORD style, int id, int x, int y,
                   int width, int height);

// Keyboard focus goes back to the control that had it when the form was left
// for a message box or a file or folder dialog. Call on WM_ACTIVATE; true when
// the focus was set, so the default handling must not move it again.
bool keepFocusOnActivate(HWND form, WPARAM wParam, HWND& saved);

// The register dialog edits the slot whose menu opened it, so the panel must take no
// right click until that dialog closes, even when the settings dialog or the About box,
// which enable the panel as they close, close first.
void holdPanelDisabled(bool held);
// Enables the panel window unless the register dialog holds it disabled.
void enablePanelUnlessHeld(HWND panel);

#pragma once
// What the panel's rules ask of the window and the machine. The Win32 panel
// implements it for real; tests record the calls.
#include <string>
#include <string_view>

#include "archive/extraction.h"

// The user, starting things, and unpacking come from ExtractionHost.
class PanelHost : public ExtractionHost {
 public:

  // The window.
  virtual void doWindowOpen() = 0;
  virtual void doWindowClose() = 0;
  virtual void doBtnUp() = 0;
  virtual void setToolTip(const std::string& text) = 0;
  virtual void showIcon() = 0;
  virtual void paintIndicator(bool on) = 0;
  virtual void popupSlotMenu() = 0;
  // The clip-assist menu at the pointer; its chosen command runs after it closed.
  virtual void popupClipMenu() = 0;
  // Disables the panel and shows the settings dialog modeless; the dialog enables it again.
  virtual void showSettings() = 0;
  virtual void startDrag(int xTwips, int yTwips) = 0;
  virtual void exitProgram() = 0;

  // One archive chosen in the open-file dialog, or "err".
  virtual std::string openArchiveDialog() = 0;

  // Starting things; each answers whether the start succeeded.
  virtual bool shellOpen(const std::string& file, const std::string& parameters, const std::string& folder) = 0;
  virtual bool fileExists(const std::string& path) = 0;
  virtual std::string expandEnvironment(const std::string& text) = 0;
  virtual std::string programFolder() = 0;
};

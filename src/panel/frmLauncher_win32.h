#pragma once
// The panel window: a borderless, topmost strip at the left screen edge that
// shows the skin and, closed, only its rightmost 2 pixels as a tab.
#include <memory>

#include "common/window_win32.h"
#include "panel/panel_drop_target_win32.h"
#include "panel/panel_host.h"
#include "panel/placement.h"
#include "panel/skin_image_win32.h"
#include "settings/clip_assist.h"
#include "startup/global_state.h"
#include "startup/settings_store.h"

class frmOmake;
class frmAddSoft;
class frmsetting;
class frmabout;

class frmLauncher : public Window, public PanelHost, public ClipAssistHost, public DropReceiver {
 public:
  frmLauncher(SettingsStore& store, frmOmake& menus);
  ~frmLauncher() override;

  // Loads the panel on the first call (the load sequence), then shows it.
  void show();

  GlobalState& state() { return state_; }

  void clampPanelTop();
  // Mode 0: the taskbar's edge; mode 1: its thickness in pixels; 0 when the query fails.
  static int taskbarInfo(int mode);

  // PanelHost: the window's side.
  void doWindowOpen() override;
  void doWindowClose() override;
  void doBtnUp() override;
  void setToolTip(const std::string& text) override;
  void showIcon() override;
  void paintIndicator(bool on) override;
  void popupSlotMenu() override;
  void popupClipMenu() override;
  void showSettings() override;
  void startDrag(int xTwips, int yTwips) override;
  void exitProgram() override;
  // PanelHost: the user and the machine.
  void message(std::string_view text) override;
  bool askYesNo(std::string_view text) override;
  std::string browseForFolder() override;
  bool startCommandLine(const std::string& commandLine, WindowState state) override;
  std::string openArchiveDialog() override;
  bool folderExists(const std::string& path) override;
  bool makeFolder(const std::string& path) override;
  bool removeEmptyFolder(const std::string& path) override;
  bool extractLzh(const std::string& archive, const std::string& destination) override;
  bool extractZip(const std::string& archive, const std::string& destination) override;
  void deleteToRecycleBin(const std::string& paths) override;
  void deleteCompletely(const std::string& paths) override;
  bool shellOpen(const std::string& file, const std::string& parameters, const std::string& folder) override;
  bool fileExists(const std::string& path) override;
  std::string expandEnvironment(const std::string& text) override;
  std::string programFolder() override;

  // ClipAssistHost
  bool clipboardHasText() override;
  bool clipboardHasDdeLink() override;
  std::string clipboardText() override;
  void putOnClipboard(const std::string& text) override;
  void setPasteItem(const std::string& caption, bool enabled) override;
  void setClipCaption(int index, const std::string& caption) override;

  // DropReceiver
  bool dragOverAt(POINT client) override;
  void dropped(const std::vector<std::string>& paths, int modifiers) override;

  static constexpr int kSkinWidth = 77;
  static constexpr int kSkinHeight = 239;

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void destroyed() override;

 private:
  void load();
  void finishStart();
  void droppedEarly(HDROP drop);
  void prepareOpening();
  void createToolTip();
  class QuietToolTip;
  // The text the control shows now; an empty one hides the tip.
  void putToolTipText(const std::string& text);
  void track(int xPixels, int yPixels, bool dragOver);
  void press(int button, int xPixels, int yPixels, WPARAM keys);
  void endOfPress();
  void leaveCheck();
  void followDrag();
  void moveTo(PanelPlace place);
  void paint();
  void openRegisterDialog();
  // Pops a menu up at the pointer; the chosen command, or 0.
  UINT trackMenu(HMENU menu, UINT flags);
  void drawFrame(HDC dc) const;
  ScreenScale scale() const;
  // The desktop's left wall at the panel's height, where it opens and closes.
  LeftWall wall() const;

  SettingsStore& store_;
  frmOmake& menus_;
  GlobalState state_;
  std::unique_ptr<SkinImage> skin_;
  std::unique_ptr<frmAddSoft> addSoft_;  // the register dialog, while it is open and after
  // The About box outlives the settings dialog that opened it.
  std::unique_ptr<frmabout> about_;
  std::unique_ptr<frmsetting> settings_;
  HWND toolTip_ = nullptr;
  std::string toolTipText_;  // the tip of the zone under the pointer
  int toolTipQuiet_ = 0;     // presses and drops being handled, which keep the tool tip away
  PanelDropTarget* dropTarget_ = nullptr;
  PanelPlace place_{0, 0};  // twips
  int width_ = 0;           // twips
  int height_ = 0;          // twips
  bool iconsDrawn_ = false;  // the slot icons wait for the first open
  bool started_ = false;     // the load's rest, which the closed tab does not need, is done
  bool pressed_ = false;    // the zone frame is drawn pressed
  bool dragging_ = false;
  int grabX_ = 0, grabY_ = 0;  // twips inside the skin where the drag began
};

// Twips per pixel of the screen, horizontally and vertically.
int twipsPerPixelX();
int twipsPerPixelY();

#pragma once
// The settings dialog: a modeless window over the rules of SettingsDialog.
// The panel window stays disabled while it is open and is enabled when it unloads.
#include <array>

#include "common/window_win32.h"
#include "settings/settings_dialog.h"

class frmOmake;
class frmabout;

class frmsetting : public Window, public SettingsPlatform {
 public:
  frmsetting(GlobalState& state, SettingsStore& store, frmOmake& menus, frmabout& about, HWND panelWindow);
  ~frmsetting() override;

  // Loads and shows the dialog; an open one only comes forward.
  void show();
  const SettingsDialog& model() const { return model_; }
  // Tab, Enter and Escape for the open dialog; true when the message was its.
  static bool dialogMessage(MSG& message);

  // Ids of the controls, for the window's own tests.
  static constexpr int kCommand2Id = 1002;  // extraction folder "..."
  static constexpr int kCommand4Id = 1004;  // About this soft
  static constexpr int kCommand5Id = 1005;  // document folder "..."
  static constexpr int kText1Id = 1011;
  static constexpr int kText2Id = 1012;
  static constexpr int kLabel2Id = 1020;
  static constexpr int kCheck1Id = 1030;   // Check1(0), Check1(1)
  static constexpr int kCheck2Id = 1032;
  static constexpr int kCheck3Id = 1033;
  static constexpr int kOption1Id = 1100;  // Option1(0), (1), (3)
  static constexpr int kOption2Id = 1110;  // Option2(0), (1)
  static constexpr int kOption3Id = 1120;  // Option3(0), (1)
  static constexpr int kText3Id = 1200;    // Text3(0) to Text3(4)
  static constexpr int kFrame2Id = 1302;
  static constexpr int kFrame3Id = 1303;

  // SettingsPlatform
  std::string browseForFolder() override;
  bool isOpen() const override;
  void setClipCaption(int index, const std::string& caption) override;
  void showAbout() override;
  void enablePanel() override;
  void closeWindow() override;

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void destroyed() override;

 private:
  void createControls();
  void refresh();
  void command(int id, int notification);

  SettingsDialog model_;
  frmOmake& menus_;
  frmabout& about_;
  HWND panelWindow_;
  HWND focus_ = nullptr;
};

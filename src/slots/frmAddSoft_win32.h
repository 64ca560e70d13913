#pragma once
// The register-and-change dialog: a modeless window over the rules of
// RegisterDialog, with the icon picker inside its frame "アイコンの設定".
#include <array>
#include <memory>

#include "common/window_win32.h"
#include "panel/panel_host.h"
#include "slots/icon_picker_win32.h"
#include "slots/register_dialog.h"

class frmAddSoft : public Window, public RegisterPlatform, public IconPickerEvents {
 public:
  // Edits slot state.selectedSlot; panelWindow is enabled again when the dialog unloads.
  frmAddSoft(GlobalState& state, SettingsStore& store, PanelHost& panel, HWND panelWindow);
  ~frmAddSoft() override;

  void show();
  const RegisterDialog& model() const { return model_; }
  // Tab, Enter and Escape for the open dialog; true when the message was its.
  static bool dialogMessage(MSG& message);

  // RegisterPlatform
  void refresh() override;
  void message(std::string_view text) override;
  std::string openFileDialog(std::string_view filter) override;
  std::string browseForFolder() override;
  bool isOpen() const override;
  bool exists(const std::string& path) override;
  Association findExecutable(const std::string& file) override;
  int iconCount(const std::string& file) override;
  void drawIcons(const std::string& file, int count) override;
  void showIcon() override;
  void enablePanel() override;
  void closeWindow() override;

  // IconPickerEvents
  void stripMouseDown(bool leftButton, int x) override;
  void scrollRequested(int position) override;

 protected:
  LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam) override;
  void destroyed() override;

 private:
  void createControls();
  void command(int id, int notification);
  static void setText(HWND control, const std::string& text);

  RegisterDialog model_;
  PanelHost& panel_;
  HWND panelWindow_;
  std::unique_ptr<IconPicker> picker_;
  std::array<HWND, RegisterDialog::kKinds> option1_{};
  std::array<HWND, 3> text1_{};
  // The count's etched line (two halves), the picker's viewport, Label1, Label2 and the frame.
  std::array<HWND, 6> frame1Parts_{};
  HBRUSH greyBrush_ = CreateSolidBrush(RGB(128, 128, 128));
  HWND label2_ = nullptr;
  HWND command1_ = nullptr;
  HWND command2_ = nullptr;
  HWND command3_ = nullptr;
  HWND focus_ = nullptr;
};

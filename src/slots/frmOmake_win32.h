#pragma once
// The hidden form that owns the panel's popup menus. It is never shown.
#include <string>

#include "common/window_win32.h"

class frmOmake : public Window {
 public:
  ~frmOmake() override;
  // Creates the window and its menus once; later calls do nothing.
  void load();
  // Caption of clip-assist entry clip(index), index 0 to 4.
  void setClipCaption(int index, const std::string& caption);
  std::wstring clipCaption(int index) const;
  void setPasteItem(const std::string& caption, bool enabled);
  HMENU clipMenu() const { return clipMenu_; }
  HMENU slotMenu() const { return slotMenu_; }

  static constexpr UINT kPasteCommand = 100;      // addcilp
  static constexpr UINT kFirstClipCommand = 110;  // clip(0) .. clip(4)
  static constexpr UINT kTargetCommand = 200;     // tagetto
  static constexpr UINT kRegisterCommand = 201;   // apurikesyonn
  static constexpr UINT kDeleteCommand = 202;     // delsetting

 private:
  HMENU clipMenu_ = nullptr;
  HMENU slotMenu_ = nullptr;  // lauPopupmenu
};

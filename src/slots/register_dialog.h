#pragma once
// The rules of the register-and-change dialog frmAddSoft: what its buttons do
// to its fields, its icon picker and the slot state.selectedSlot. The window and
// the machine are reached only through RegisterPlatform.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "slots/icon_strip.h"
#include "startup/global_state.h"
#include "startup/settings_store.h"

// The dialog's messages and names; apart from the panel's texts of the same kind.
namespace registerText {
inline constexpr std::string_view kNoValidFile = "有効なファイルが設定されていません";
inline constexpr std::string_view kNotExeOrLnk = "EXEファイル、LNKファイル以外が選択されている可能性があります";
inline constexpr std::string_view kNotExeOrDll = "EXEファイル、DLLファイル以外が選択されている可能性があります";
inline constexpr std::string_view kNoAssociation = "設定されたﾌｧｲﾙは、関連づけの設定されていません。";
inline constexpr std::string_view kSetAssociation = "エクスプローラで、設定してから再度、登録してください。";
inline constexpr std::string_view kNoIconFallback = "アイコンが存在しません。shell32.dll からアイコンを抽出します";
inline constexpr std::string_view kFallbackIconFile = "shell32.dll";
// Open-file dialog filters: pairs of description and pattern, each text ended by a NUL.
namespace filters {
using namespace std::string_view_literals;
inline constexpr std::string_view application = "EXE Files(*.EXE)\0*.exe\0LNK Files(*.LNK)\0*.Lnk\0"sv;
inline constexpr std::string_view document = "ALL Files(*.*)\0*.*\0"sv;
inline constexpr std::string_view iconFile = "EXE Files(*.EXE)\0*.exe\0DLL Files(*.DLL)\0*.dll\0"sv;
}  // namespace filters
inline constexpr std::int32_t kFolderIcon = 3;  // the folder picture of shell32.dll
}  // namespace registerText

// Two texts of one message, joined as the dialog joins them.
std::string joinedMessage(std::string_view first, std::string_view second);

// The display text proposed for a chosen file: its name less the last four
// characters; a name shorter than that loses only its extension.
std::string proposedDisplayText(std::string_view fileName);

// What FindExecutable answered: its code and the program path it wrote.
struct Association {
  std::intptr_t code = 0;
  std::string program;
};

enum class AssociationClass { Found, NoIconCandidate, NotAssociated };
// Above 32 found; 0, 2, 3 and 11 leave the icon to the fallback; any other code stops.
AssociationClass classify(std::intptr_t code);

class RegisterPlatform {
 public:
  virtual ~RegisterPlatform() = default;
  // The dialog's controls show the model's state again (also before a box or a long fill).
  virtual void refresh() = 0;
  virtual void message(std::string_view text) = 0;
  // The open-file dialog (chosen path or "err") and the folder browser (folder or "null").
  virtual std::string openFileDialog(std::string_view filter) = 0;
  virtual std::string browseForFolder() = 0;
  // False once the dialog has been closed (for example while a chooser was open).
  virtual bool isOpen() const = 0;
  virtual bool exists(const std::string& path) = 0;
  virtual Association findExecutable(const std::string& file) = 0;
  // How many icons the file holds: 0 when none or when it cannot be read.
  virtual int iconCount(const std::string& file) = 0;
  // Sizes the strip for count icons and draws them one by one.
  virtual void drawIcons(const std::string& file, int count) = 0;
  virtual void showIcon() = 0;
  virtual void enablePanel() = 0;
  virtual void closeWindow() = 0;
};

class RegisterDialog {
 public:
  static constexpr int kKinds = 3;  // Option1(0) to Option1(2): application, folder, file

  RegisterDialog(GlobalState& state, SettingsStore& store, RegisterPlatform& platform);

  void load();
  void option1Click(int k);
  void command2Click();  // the link target "..."
  void command3Click();  // the icon source "..."
  void command1Click();  // OK
  void command4Click();  // Cancel
  void picture3MouseDown(bool leftButton, int x);
  void hScroll2Change(int position);

  // Fills the picker from source, or from shell32.dll when source has no icon;
  // an index the listed file lacks becomes 0 through the reference.
  std::string loadIcon(const std::string& source, std::int32_t& index);

  // What the controls show.
  std::array<std::string, 3> Text1;  // link target, icon source, display text
  std::string Label2;                // the icon count
  int option = 0;                    // the selected Option1
  bool frame1Visible = false;
  bool command3Enabled = false;
  bool command1Enabled = false;
  const IconStrip& strip() const { return strip_; }
  std::int32_t selectedIcon() const { return strip_.selectedIcon(); }
  std::int32_t lastKind() const { return lastKind_; }

 private:
  void chooseApplication();
  void chooseFolder();
  void chooseDocument();
  void commonEnd(const std::string& path, const std::string& iconCandidate);
  // Lists the icons with the strip at its start and the marker shown on selection.
  void listIcons(const std::string& source, std::int32_t selection);
  void pickerShown();
  // A chooser's answer counts only while the dialog is open and still on that kind of target.
  bool stillWants(int kind) const;
  void unload();

  GlobalState& state_;
  SettingsStore& store_;
  RegisterPlatform& platform_;
  IconStrip strip_;
  std::int32_t lastKind_ = 0;
};

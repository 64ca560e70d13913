#pragma once
// The rules of the settings dialog frmsetting: what it shows on load, what its
// buttons do, and what OK writes to the store and the global state. The window
// and the machine are reached only through SettingsPlatform.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "startup/global_state.h"
#include "startup/settings_store.h"

namespace settingsText {
inline constexpr std::string_view kUsable = "が使用可能です";
inline constexpr std::string_view kNoLibrary = "Lzh、Zipともに利用できません";
inline constexpr std::string_view kJoin = " , ";
}  // namespace settingsText

// Which archiver libraries the panel found, as the dialog's runtime label says it.
std::string runtimeText(bool lhaAvailable, bool zipAvailable);

class SettingsPlatform {
 public:
  virtual ~SettingsPlatform() = default;
  // The folder browser: the chosen folder ending in "\", or "null".
  virtual std::string browseForFolder() = 0;
  // False once the dialog has been closed (for example while the browser was open).
  virtual bool isOpen() const = 0;
  // Caption of the clip-assist menu item clip(index).
  virtual void setClipCaption(int index, const std::string& caption) = 0;
  virtual void showAbout() = 0;
  virtual void enablePanel() = 0;
  virtual void closeWindow() = 0;
};

class SettingsDialog {
 public:
  SettingsDialog(GlobalState& state, SettingsStore& store, SettingsPlatform& platform);

  void load();
  void option1Click(int i);  // hidden "Windowの開き方": 0, 1 or 3
  void option2Click(int i);  // hidden "ランチャーを消すタイミング": 0 or 1
  void option3Click(int i);  // the delete mode: 0 recycle bin, 1 completely
  void command2Click();      // the extraction folder's "..."
  void command5Click();      // the document folder's "..."
  void command4Click();      // About this soft
  void command1Click();      // OK
  void command3Click();      // Cancel, and any other way of closing

  // What the controls show; the option arrays show their pending modes.
  std::string Text1;                     // extraction folder
  std::string Text2;                     // document folder
  std::array<std::string, kClipCount> Text3;
  std::string Label2{settingsText::kNoLibrary};
  bool Check2 = false;                   // open the destination after extraction
  bool Check3 = false;                   // extract into a folder named after the archive
  std::array<bool, 2> Check1{};          // the colour check and the start logo
  std::int32_t pendingOpenMode = 0;
  std::int32_t pendingCloseMode = 0;
  std::int32_t pendingDeleteMode = 0;

 private:
  void browseInto(std::string& box);
  void unload();

  GlobalState& state_;
  SettingsStore& store_;
  SettingsPlatform& platform_;
};

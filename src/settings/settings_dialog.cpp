#include "settings/settings_dialog.h"

#include "settings/clip_caption.h"
#include "shell/fileBas.h"

std::string runtimeText(bool lhaAvailable, bool zipAvailable) {
  std::string names;
  if (lhaAvailable) names = "Lzh";
  if (zipAvailable) names += names.empty() ? "Zip" : std::string(settingsText::kJoin) + "Zip";
  if (names.empty()) return std::string(settingsText::kNoLibrary);
  return names + std::string(settingsText::kUsable);
}

SettingsDialog::SettingsDialog(GlobalState& state, SettingsStore& store, SettingsPlatform& platform)
    : state_(state), store_(store), platform_(platform) {}

void SettingsDialog::load() {
  pendingOpenMode = state_.open_mode;
  pendingCloseMode = state_.close_mode;
  option1Click(state_.open_mode);
  option2Click(state_.close_mode);
  Text1 = state_.lzh_tofolder;
  option3Click(state_.lzh_killmode);
  Check2 = state_.lzh_openfolder == 1;
  Check3 = state_.lzh_makefolder == 1;
  // The colour check defaults to off here although the start-up shows the notice when unset.
  Check1[0] = readBool(store_, keys::msg_check, false);
  Check1[1] = readBool(store_, keys::logo_check, true);
  Text2 = state_.docfolder;
  const std::string runtime = runtimeText(state_.lhaAvailable, state_.zipAvailable);
  Text3 = state_.cliplist;
  Label2 = runtime;
}

void SettingsDialog::option1Click(int i) { pendingOpenMode = i; }

void SettingsDialog::option2Click(int i) { pendingCloseMode = i; }

void SettingsDialog::option3Click(int i) { pendingDeleteMode = i; }

void SettingsDialog::command2Click() { browseInto(Text1); }

void SettingsDialog::command5Click() { browseInto(Text2); }

void SettingsDialog::browseInto(std::string& box) {
  const std::string folder = platform_.browseForFolder();
  // A dialog closed while the browser was open takes no answer.
  if (folder != fileBas::kNoFolder && platform_.isOpen()) box = folder;
}

void SettingsDialog::command4Click() { platform_.showAbout(); }

void SettingsDialog::command1Click() {
  writeBool(store_, keys::msg_check, Check1[0]);
  writeBool(store_, keys::logo_check, Check1[1]);
  state_.open_mode = pendingOpenMode;
  writeInt(store_, keys::open_mode, state_.open_mode);
  state_.close_mode = pendingCloseMode;
  writeInt(store_, keys::close_mode, state_.close_mode);
  state_.lzh_killmode = pendingDeleteMode;
  writeInt(store_, keys::lzh_killmode, state_.lzh_killmode);
  state_.lzh_openfolder = Check2 ? 1 : 0;
  writeInt(store_, keys::lzh_openfolder, state_.lzh_openfolder);
  state_.lzh_makefolder = Check3 ? 1 : 0;
  writeInt(store_, keys::lzh_makefolder, state_.lzh_makefolder);
  state_.lzh_tofolder = Text1;
  writeSetting(store_, keys::lzh_tofolder, state_.lzh_tofolder);
  state_.docfolder = Text2;
  writeSetting(store_, keys::docfolder, state_.docfolder);
  for (int i = 0; i < kClipCount; ++i) {
    std::string& entry = state_.cliplist[static_cast<std::size_t>(i)];
    entry = Text3[static_cast<std::size_t>(i)];
    platform_.setClipCaption(i, clipCaption(i, entry, kClipEndingAtLoad));
    writeSetting(store_, numberedKey(keys::cliplist, i), entry);
  }
  unload();
}

void SettingsDialog::command3Click() { unload(); }

void SettingsDialog::unload() {
  // The panel first, so that it is usable again the moment the dialog is gone.
  platform_.enablePanel();
  platform_.closeWindow();
}

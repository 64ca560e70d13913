#include "panel/panel_load.h"

#include "settings/clip_caption.h"

namespace {

void writeVersion(SettingsStore& store, GlobalState& state) {
  state.launcherVersion = std::string(kLauncherVersion);
  if (readSetting(store, keys::launcherversion, "none") != kLauncherVersion)
    writeSetting(store, keys::launcherversion, kLauncherVersion);
}

void setClipCaptions(const GlobalState& state, LoadEnvironment& environment) {
  for (int i = 0; i < kClipCount; ++i)
    environment.setClipCaption(i, clipCaption(i, state.cliplist[static_cast<std::size_t>(i)], kClipEndingAtLoad));
}

// "none" in the two folders: the extraction folder becomes the program folder (in
// memory only), the document folder the shell's setting, which is stored at once.
void resolveFolders(SettingsStore& store, GlobalState& state, const LoadEnvironment& environment) {
  const std::string programFolder = environment.programFolder() + "\\";
  if (state.lzh_tofolder == kNoneFolder) state.lzh_tofolder = programFolder;
  if (state.docfolder != kNoneFolder) return;
  auto personal = environment.personalFolderSetting();
  if (personal) personal = personal->substr(0, personal->find('\0'));
  state.docfolder = (personal && !personal->empty()) ? *personal : programFolder;
  writeSetting(store, keys::docfolder, state.docfolder);
}

void probeLibraries(GlobalState& state, const LoadEnvironment& environment) {
  auto lha = environment.findLibrary(kLhaLibrary);
  auto zip = environment.findLibrary(kZipLibrary);
  state.lhaAvailable = lha.has_value();
  state.zipAvailable = zip.has_value();
  state.lhaLibraryPath = lha.value_or("");
  state.zipLibraryPath = zip.value_or("");
}

}  // namespace

GlobalState loadGlobalState(SettingsStore& store, LoadEnvironment& environment) {
  GlobalState state;
  writeVersion(store, state);
  readOptions(store, state);
  readClipTexts(store, state);
  setClipCaptions(state, environment);
  resolveFolders(store, state, environment);
  state.slotCount = kSlotCount;
  for (int n = 1; n <= state.slotCount; ++n) state.slot(n) = readSlot(store, n);
  probeLibraries(state, environment);
  return state;
}

#include "panel/panel_commands.h"

#include "panel/hit_zones.h"
#include "panel/pointer_tracking.h"
#include "shell/fileBas.h"

namespace {

void startOrReport(PanelHost& host, const std::string& target, const std::string& commandLine, WindowState state) {
  if (!host.startCommandLine(commandLine, state)) host.message(startFailedMessage(target));
}

void openThroughShell(PanelHost& host, const std::string& target, const std::string& parameters) {
  if (!host.shellOpen(target, parameters, host.programFolder())) host.message(startFailedMessage(target));
}

void launchApplication(PanelHost& host, const std::string& target) {
  if (fileBas::isShortcut(target)) return openThroughShell(host, target, "");
  startOrReport(host, target, fileBas::quotePath(target), WindowState::Normal);
}

void openDocument(PanelHost& host, const std::string& target) {
  if (host.shellOpen(target, "", host.programFolder())) return;
  // A document moved or deleted since it was registered is not a missing association.
  host.message(host.fileExists(target) ? std::string(kNoAssociation) : startFailedMessage(target));
}

void toggleMakeFolder(GlobalState& state, SettingsStore& store, PanelHost& host) {
  const bool on = state.lzh_makefolder != 1;
  state.lzh_makefolder = on ? 1 : 0;
  host.paintIndicator(on);
  writeInt(store, keys::lzh_makefolder, state.lzh_makefolder);
  refreshToolTip(state, host);
}

void chooseExtractionFolder(GlobalState& state, SettingsStore& store, PanelHost& host) {
  const std::string folder = host.browseForFolder();
  if (folder == fileBas::kNoFolder) return;
  state.lzh_tofolder = folder;
  writeSetting(store, keys::lzh_tofolder, folder);
}

void showDocumentFolder(const GlobalState& state, PanelHost& host) {
  host.doWindowClose();
  const std::string folder = host.expandEnvironment(state.docfolder);
  startOrReport(host, folder, fileBas::explorerCommandLine(folder), WindowState::Normal);
}

void showSettings(PanelHost& host) {
  host.doWindowClose();
  host.showSettings();
}

void exitProgram(SettingsStore& store, PanelHost& host, float top) {
  storePanelTop(store, top);
  host.exitProgram();
}

// Only a chosen archive goes on; any other file ends the command here.
void archiveButton(const GlobalState& state, PanelHost& host, int shift) {
  const std::string path = host.openArchiveDialog();
  if (path == fileBas::kNoFile || archiveTypeOf(fileBas::fileTitleOf(path)) == ArchiveType::None) return;
  extractArchives(state, host, {path}, shift);
}

void runLeftCommand(GlobalState& state, SettingsStore& store, PanelHost& host, const Press& press) {
  const int code = state.hitCode;
  if (isSlotCode(code)) return launchSlot(state, host, code);
  switch (code) {
    case kSettings: return showSettings(host);
    case kDocumentFolder: return showDocumentFolder(state, host);
    case kExtractionFolder: return chooseExtractionFolder(state, store, host);
    case kMakeFolder: return toggleMakeFolder(state, store, host);
    case kExit: return exitProgram(store, host, press.panelTop);
    case kDragBar:
      return host.startDrag(press.xTwips, press.yTwips);
    case kArchive: return archiveButton(state, host, press.shift);
    case kClipAssist: return host.popupClipMenu();
    default: return;
  }
}

// A program slot started once per dropped file: the program, then the whole path.
void startWithFile(PanelHost& host, const std::string& target, const std::string& path) {
  if (fileBas::isShortcut(target)) return openThroughShell(host, target, fileBas::quotePath(path));
  startOrReport(host, target, fileBas::quotePath(target) + " " + fileBas::quotePath(path), WindowState::Minimized);
}

void dropOnSlot(GlobalState& state, PanelHost& host, int slot, const std::vector<std::string>& paths) {
  const Slot& target = state.slot(slot);
  if (target.file_name == kEmptySlotText || paths.empty()) return;
  // A folder or a document cannot take files as arguments: it opens as a click would.
  if (target.kubetu == kFolder || target.kubetu == kDocument) return launchSlot(state, host, slot);
  const bool all = paths.size() < 2 || host.askYesNo(kOpenAllQuestion);
  for (std::size_t i = 0; i < (all ? paths.size() : 1); ++i) startWithFile(host, target.file_name, paths[i]);
}

}  // namespace

int readOnlyDropEffect(int allowed) {
  if (allowed & kEffectCopy) return kEffectCopy;
  if (allowed & kEffectLink) return kEffectLink;
  return kEffectNone;
}

void storePanelTop(SettingsStore& store, float top) { writeReal(store, keys::windowtop, top); }

std::string startFailedMessage(const std::string& target) { return "起動できませんでした。\r\n" + target; }

bool pressDrawsFrame(int button, int hitCode) {
  if (button == kLeftButton) return hitCode != kNoZone;
  return button == kRightButton && isSlotCode(hitCode);
}

void runPress(GlobalState& state, SettingsStore& store, PanelHost& host, const Press& press) {
  if (!pressDrawsFrame(press.button, state.hitCode)) return;
  if (press.button == kLeftButton) return runLeftCommand(state, store, host, press);
  state.selectedSlot = state.hitCode;
  host.popupSlotMenu();
}

void launchSlot(const GlobalState& state, PanelHost& host, int slot) {
  const Slot& target = state.slot(slot);
  switch (target.kubetu) {
    case kNoKind: return host.message(kRegisterHint);
    case kApplication: return launchApplication(host, target.file_name);
    case kFolder:
      return startOrReport(host, target.file_name, fileBas::explorerCommandLine(target.file_name),
                           WindowState::Minimized);
    case kDocument: return openDocument(host, target.file_name);
    default: return;
  }
}

void dropFiles(GlobalState& state, PanelHost& host, const std::vector<std::string>& paths, int shift) {
  if (isSlotCode(state.hitCode)) return dropOnSlot(state, host, state.hitCode, paths);
  // Dragged text and the like carry no path: nothing to ask about, unpack or delete.
  if (state.hitCode == kArchive && !paths.empty()) extractArchives(state, host, paths, shift);
}

int modifierBits(bool shift, bool ctrl, bool alt) { return (shift ? 1 : 0) | (ctrl ? 2 : 0) | (alt ? 4 : 0); }

int dropModifiers(int carried, int keysNow) { return carried != 0 ? carried : keysNow; }

#include "slots/register_dialog.h"

#include <cctype>

#include "common/text.h"
#include "shell/fileBas.h"

namespace {

bool endsWithIgnoringCase(std::string_view text, std::string_view tail) {
  if (text.size() < tail.size()) return false;
  const std::string_view end = text.substr(text.size() - tail.size());
  for (std::size_t i = 0; i < tail.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(end[i])) != tail[i]) return false;
  return true;
}

}  // namespace

using namespace registerText;

std::string joinedMessage(std::string_view first, std::string_view second) {
  return std::string(first) + '\r' + std::string(second);
}

std::string proposedDisplayText(std::string_view fileName) {
  const std::size_t length = text::codePointCount(fileName);
  if (length >= 4) return text::firstCodePoints(fileName, length - 4);
  const std::size_t dot = fileName.rfind('.');
  return std::string(dot == std::string_view::npos || dot == 0 ? fileName : fileName.substr(0, dot));
}

AssociationClass classify(std::intptr_t code) {
  if (code > 32) return AssociationClass::Found;
  if (code == 0 || code == 2 || code == 3 || code == 11) return AssociationClass::NoIconCandidate;
  return AssociationClass::NotAssociated;
}

RegisterDialog::RegisterDialog(GlobalState& state, SettingsStore& store, RegisterPlatform& platform)
    : state_(state), store_(store), platform_(platform) {}

void RegisterDialog::load() {
  strip_.resetSelection();
  Slot& slot = state_.slot(state_.selectedSlot);
  // A kind without an option button opens like an empty slot, ready to be registered anew.
  if (slot.kubetu < kApplication || slot.kubetu > kDocument) {
    option1Click(0);
    frame1Visible = command3Enabled = command1Enabled = false;
    return;
  }
  option1Click(slot.kubetu - 1);
  Text1[0] = slot.file_name;
  Text1[1] = loadIcon(slot.loadIcon_Name, slot.icon_no);
  Text1[2] = slot.help_Text;
  Label2 = std::to_string(strip_.iconCount());
  pickerShown();
}

void RegisterDialog::option1Click(int k) {
  option = k;
  if (k != lastKind_) {
    Text1 = {};
    Label2.clear();
    strip_.resetSelection();
    frame1Visible = command3Enabled = command1Enabled = false;
  }
  lastKind_ = k;
}

void RegisterDialog::command2Click() {
  switch (option) {
    case 0: return chooseApplication();
    case 1: return chooseFolder();
    default: return chooseDocument();
  }
}

void RegisterDialog::chooseApplication() {
  const std::string path = platform_.openFileDialog(filters::application);
  if (path == fileBas::kNoFile || !stillWants(0)) return;
  if (!platform_.exists(path)) {
    platform_.message(kNoValidFile);
    Text1[0].clear();
    command1Enabled = false;  // no slot without a target
    return;
  }
  if (!endsWithIgnoringCase(path, ".exe") && !endsWithIgnoringCase(path, ".lnk"))
    return platform_.message(joinedMessage(kNoValidFile, kNotExeOrLnk));
  commonEnd(path, path);
}

void RegisterDialog::chooseFolder() {
  const std::string folder = platform_.browseForFolder();
  if (folder == fileBas::kNoFolder || !stillWants(1)) return;
  Text1[0] = folder;
  Text1[2] = folder;
  listIcons(std::string(kFallbackIconFile), kFolderIcon);
  pickerShown();
}

void RegisterDialog::chooseDocument() {
  const std::string path = platform_.openFileDialog(filters::document);
  if (path == fileBas::kNoFile || !stillWants(2)) return;
  if (!platform_.exists(path)) {
    platform_.message(kNoValidFile);
    Text1[0].clear();
    command1Enabled = false;
    return;
  }
  const Association association = platform_.findExecutable(path);
  switch (classify(association.code)) {
    case AssociationClass::Found: return commonEnd(path, association.program);
    case AssociationClass::NoIconCandidate: return commonEnd(path, "");
    case AssociationClass::NotAssociated: return platform_.message(joinedMessage(kNoAssociation, kSetAssociation));
  }
}

void RegisterDialog::commonEnd(const std::string& path, const std::string& iconCandidate) {
  Text1[0] = path;
  Text1[2] = proposedDisplayText(fileBas::fileTitleOf(path));
  listIcons(iconCandidate, 0);
  pickerShown();
}

void RegisterDialog::command3Click() {
  const int kind = option;
  const std::string path = platform_.openFileDialog(filters::iconFile);
  // A kind changed meanwhile has emptied the target whose icon this was for.
  if (path == fileBas::kNoFile || !stillWants(kind) || !command3Enabled) return;
  const bool exists = platform_.exists(path);
  if (!exists || (!endsWithIgnoringCase(path, ".dll") && !endsWithIgnoringCase(path, ".exe"))) {
    platform_.message(exists ? joinedMessage(kNoValidFile, kNotExeOrDll) : std::string(kNoValidFile));
    Text1[1].clear();
    command1Enabled = false;  // no slot without an icon source
    return;
  }
  listIcons(path, 0);
  command1Enabled = !Text1[0].empty();
}

void RegisterDialog::listIcons(const std::string& source, std::int32_t selection) {
  std::int32_t index = 0;
  Text1[1] = loadIcon(source, index);
  strip_.setPosition(0);
  Label2 = std::to_string(strip_.iconCount());
  strip_.select(selection);
}

bool RegisterDialog::stillWants(int kind) const { return platform_.isOpen() && option == kind; }

void RegisterDialog::pickerShown() { frame1Visible = command3Enabled = command1Enabled = true; }

std::string RegisterDialog::loadIcon(const std::string& source, std::int32_t& index) {
  command1Enabled = false;
  platform_.refresh();
  std::string listed = source;
  int count = platform_.iconCount(source);
  if (count == 0) {
    listed = kFallbackIconFile;
    platform_.message(kNoIconFallback);
    count = platform_.iconCount(listed);
  }
  platform_.drawIcons(listed, count);
  strip_.fill(count);
  if (index < 0 || index >= count) index = 0;
  // A far icon comes into view at the right end of the eight.
  const int lastInView = iconStrip::kVisible - 1;
  if (index > lastInView) strip_.setPosition(index - lastInView);
  strip_.select(index);
  command1Enabled = true;
  return listed;
}

void RegisterDialog::command1Click() {
  if (!command1Enabled) return;
  Slot& slot = state_.slot(state_.selectedSlot);
  slot.kubetu = option + 1;
  slot.file_name = Text1[0];
  slot.loadIcon_Name = Text1[1];
  slot.help_Text = Text1[2];
  slot.icon_no = strip_.selectedIcon();
  writeSlot(store_, state_.selectedSlot, slot);
  platform_.showIcon();
  unload();
}

void RegisterDialog::command4Click() { unload(); }

void RegisterDialog::picture3MouseDown(bool leftButton, int x) { strip_.press(leftButton, x); }

void RegisterDialog::hScroll2Change(int position) { strip_.setPosition(position); }

void RegisterDialog::unload() {
  // The panel first, so that it is usable again the moment the dialog is gone.
  platform_.enablePanel();
  platform_.closeWindow();
}

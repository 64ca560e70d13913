#include "slots/slot_menu.h"

#include "panel/panel_commands.h"
#include "panel/pointer_tracking.h"
#include "shell/fileBas.h"

void openTargetFolder(const GlobalState& state, PanelHost& host) {
  const Slot& slot = state.slot(state.selectedSlot);
  if (slot.file_name == kEmptySlotText) return host.message(kRegisterHint);
  const std::string folder = fileBas::folderOf(slot.file_name);
  if (!host.startCommandLine(fileBas::explorerCommandLine(folder), WindowState::Normal))
    host.message(startFailedMessage(folder));
}

void deleteSlotSetting(GlobalState& state, SettingsStore& store, PanelHost& host) {
  Slot& slot = state.slot(state.selectedSlot);
  if (slot.file_name == kEmptySlotText) return host.message(kNoApplicationSet);
  if (!host.askYesNo(kDeleteQuestion)) return;
  slot = Slot{};
  writeSlot(store, state.selectedSlot, slot);
  host.showIcon();
  refreshToolTip(state, host);
}

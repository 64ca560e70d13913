#include "startup/global_state.h"

#include <limits>

namespace {

constexpr IntRange kFlag{0, 1};
constexpr IntRange kNonNegative{0, std::numeric_limits<std::int32_t>::max()};
// Keys whose readers decide for themselves what any value means (a hand-edited one too).
constexpr IntRange kAnyValue{std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()};

std::int32_t readOpenMode(const SettingsStore& store) {
  // The settings dialog offers 0, 1 and 3 only.
  const std::int32_t mode = readInt(store, keys::open_mode, 0, {0, 3});
  return mode == 2 ? 0 : mode;
}

}  // namespace

void readOptions(const SettingsStore& store, GlobalState& state) {
  state.lzh_killmode = readInt(store, keys::lzh_killmode, 0, kFlag);
  state.lzh_openfolder = readInt(store, keys::lzh_openfolder, 1, kFlag);
  state.lzh_tofolder = readSetting(store, keys::lzh_tofolder, kNoneFolder);
  state.lzh_makefolder = readInt(store, keys::lzh_makefolder, 1, kAnyValue);
  state.docfolder = readSetting(store, keys::docfolder, kNoneFolder);
  state.open_mode = readOpenMode(store);
  state.close_mode = readInt(store, keys::close_mode, 0, kAnyValue);
}

void readClipTexts(const SettingsStore& store, GlobalState& state) {
  for (int i = 0; i < kClipCount; ++i)
    state.cliplist[static_cast<std::size_t>(i)] = readSetting(store, numberedKey(keys::cliplist, i), "");
}

Slot readSlot(const SettingsStore& store, int number) {
  Slot slot;
  slot.file_name = readSetting(store, numberedKey(keys::file_name, number), kEmptySlotText);
  slot.icon_no = readInt(store, numberedKey(keys::icon_no, number), 0, kNonNegative);
  slot.help_Text = readSetting(store, numberedKey(keys::help_Text, number), "");
  slot.loadIcon_Name = readSetting(store, numberedKey(keys::loadIcon_Name, number), kEmptySlotText);
  slot.kubetu = readInt(store, numberedKey(keys::kubetu, number), kNoKind, kAnyValue);
  return slot;
}

void writeSlot(SettingsStore& store, int number, const Slot& slot) {
  writeSetting(store, numberedKey(keys::file_name, number), slot.file_name);
  writeInt(store, numberedKey(keys::icon_no, number), slot.icon_no);
  writeSetting(store, numberedKey(keys::help_Text, number), slot.help_Text);
  writeSetting(store, numberedKey(keys::loadIcon_Name, number), slot.loadIcon_Name);
  writeInt(store, numberedKey(keys::kubetu, number), slot.kubetu);
}

bool readLogoCheck(const SettingsStore& store) { return readBool(store, keys::logo_check, true); }

bool readMsgCheck(const SettingsStore& store, bool fallback) {
  return readBool(store, keys::msg_check, fallback);
}

float readWindowTop(const SettingsStore& store) {
  return readReal(store, keys::windowtop, kDefaultWindowTop);
}

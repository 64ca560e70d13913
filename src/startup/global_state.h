#pragma once
// The program's global state: options, clip-assist texts, the slot table and
// the panel's flags. One instance lives from the panel's load to the exit.
#include <array>
#include <cstdint>
#include <string>

#include "startup/settings_store.h"

enum SlotKind : std::int32_t { kNoKind = 0, kApplication = 1, kFolder = 2, kDocument = 3 };

struct Slot {
  std::string file_name = " ";      // target; " " when empty
  std::int32_t icon_no = 0;         // icon index inside loadIcon_Name
  std::string help_Text;            // display text (tool tip)
  std::string loadIcon_Name = " ";  // icon source file; " " when none
  std::int32_t kubetu = kNoKind;    // SlotKind

  bool operator==(const Slot&) const = default;
};

inline constexpr int kSlotCount = 10;
inline constexpr int kClipCount = 5;
// Texts that stand for "nothing chosen yet".
inline constexpr std::string_view kNoneFolder = "none";
inline constexpr std::string_view kEmptySlotText = " ";

struct GlobalState {
  std::string launcherVersion;
  std::int32_t lzh_killmode = 0;
  std::int32_t lzh_openfolder = 1;
  std::string lzh_tofolder{kNoneFolder};
  std::int32_t lzh_makefolder = 1;
  std::string docfolder{kNoneFolder};
  std::int32_t open_mode = 0;
  std::int32_t close_mode = 0;
  std::array<std::string, kClipCount> cliplist;
  std::array<Slot, kSlotCount> slots;  // slot n lives at index n - 1
  std::int32_t slotCount = kSlotCount;
  bool lhaAvailable = false;
  bool zipAvailable = false;
  std::string lhaLibraryPath;  // where the probe found the library; loaded from there only
  std::string zipLibraryPath;
  std::int32_t hitCode = 0;
  bool isOpen = false;
  std::int32_t selectedSlot = 0;

  Slot& slot(int number) { return slots.at(static_cast<std::size_t>(number - 1)); }
  const Slot& slot(int number) const { return slots.at(static_cast<std::size_t>(number - 1)); }
};

// Key names and defaults of the store.
namespace keys {
inline constexpr std::string_view launcherversion = "launcherversion";
inline constexpr std::string_view logo_check = "logo_check";
inline constexpr std::string_view msg_check = "msg_check";
inline constexpr std::string_view lzh_killmode = "lzh_killmode";
inline constexpr std::string_view lzh_openfolder = "lzh_openfolder";
inline constexpr std::string_view lzh_tofolder = "lzh_tofolder";
inline constexpr std::string_view lzh_makefolder = "lzh_makefolder";
inline constexpr std::string_view docfolder = "docfolder";
inline constexpr std::string_view open_mode = "open_mode";
inline constexpr std::string_view close_mode = "close_mode";
inline constexpr std::string_view windowtop = "windowtop";
inline constexpr std::string_view cliplist = "cliplist";
inline constexpr std::string_view file_name = "file_name";
inline constexpr std::string_view icon_no = "icon_no";
inline constexpr std::string_view help_Text = "help_Text";
inline constexpr std::string_view loadIcon_Name = "loadIcon_Name";
inline constexpr std::string_view kubetu = "kubetu";
}  // namespace keys

inline constexpr float kDefaultWindowTop = 300.0f;  // twips

// Readers of the options, in the load's order, each with its default and accepted range.
void readOptions(const SettingsStore& store, GlobalState& state);
void readClipTexts(const SettingsStore& store, GlobalState& state);
Slot readSlot(const SettingsStore& store, int number);
// Writes the five keys of a slot in the order file_name, icon_no, help_Text, loadIcon_Name, kubetu.
void writeSlot(SettingsStore& store, int number, const Slot& slot);

bool readLogoCheck(const SettingsStore& store);
bool readMsgCheck(const SettingsStore& store, bool fallback);
float readWindowTop(const SettingsStore& store);

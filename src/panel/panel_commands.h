#pragma once
// What a press on the open panel does, zone by zone, and what a drop on it does.
#include <string>
#include <vector>

#include "panel/panel_host.h"
#include "startup/global_state.h"
#include "startup/settings_store.h"

enum MouseButton : int { kLeftButton = 1, kRightButton = 2, kMiddleButton = 4 };

inline constexpr std::string_view kRegisterHint = "右クリックで、ソフトを登録してください";
inline constexpr std::string_view kNoAssociation = "関連づけされたプログラムを見つけることができませんでした。";
inline constexpr std::string_view kOpenAllQuestion = "複数のファイルが選択されています。すべて開きますか？";

// The message when a slot's target cannot be started.
std::string startFailedMessage(const std::string& target);

// Whether a press draws the zone pressed: any left press on a zone, a right press on a slot.
bool pressDrawsFrame(int button, int hitCode);

struct Press {
  int button;
  int xTwips, yTwips;  // inside the skin
  float panelTop;      // twips
  int shift = 0;       // modifier bits: 1 Shift, 2 Ctrl, 4 Alt
};

// Runs the command of the zone under the pointer (state.hitCode).
void runPress(GlobalState& state, SettingsStore& store, PanelHost& host, const Press& press);

// Remembers the panel's height on the screen (twips), as the exit command and the end of
// the user's session do.
void storePanelTop(SettingsStore& store, float top);

// Starts slot n by its kind, as a left press on it does.
void launchSlot(const GlobalState& state, PanelHost& host, int slot);

// Files dropped on the panel, in the drag source's order, with the drop's
// modifier bits; the zone is state.hitCode.
void dropFiles(GlobalState& state, PanelHost& host, const std::vector<std::string>& paths, int shift);

// Drop effects as the drag source and the panel exchange them.
enum DropEffect : int { kEffectNone = 0, kEffectCopy = 1, kEffectMove = 2, kEffectLink = 4 };

// The panel only reads dropped files: a copy when the source allows one, else a link, else
// nothing. Never a move, which would let the source delete the user's files afterwards.
int readOnlyDropEffect(int allowed);

// Modifier bits: 1 Shift, 2 Ctrl, 4 Alt.
int modifierBits(bool shift, bool ctrl, bool alt);

// A drop's modifier bits: the key state the drop carries; when it carries none
// (some drag sources report no keys), the keys as they are at the drop.
int dropModifiers(int carried, int keysNow);

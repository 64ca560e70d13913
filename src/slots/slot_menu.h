#pragma once
// The three commands of a slot's context menu, for the slot state.selectedSlot.
#include "panel/panel_host.h"
#include "startup/global_state.h"
#include "startup/settings_store.h"

inline constexpr std::string_view kNoApplicationSet = "アプリケーションが設定されていません。";
inline constexpr std::string_view kDeleteQuestion = "設定を削除します。よろしいですか？";

// Opens the folder that holds the slot's target (a folder slot: the folder itself).
void openTargetFolder(const GlobalState& state, PanelHost& host);

// Empties the slot after the user agreed, in memory and in the store, and redraws the icons.
void deleteSlotSetting(GlobalState& state, SettingsStore& store, PanelHost& host);

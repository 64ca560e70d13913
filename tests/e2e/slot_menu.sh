#!/usr/bin/env bash
# A right click on a slot shows its three-item menu; delete, confirmed, clears
# the slot's five keys and its icon.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin slot_menu "$1"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 7 'C:\windows\notepad.exe' 'C:\windows\notepad.exe' 0 'メモ帳' 1
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

e2e_open_panel
xdotool mousemove 56 135   # slot 7
sleep 0.3
menu=$(e2e_menu 3) && e2e_shot slot_menu
# The third item deletes the setting.
e2e_pick_menu "$menu" Down Down Down Return
e2e_box >/dev/null || e2e_fail "no message box after the delete item"
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|設定を削除します。よろしいですか？$' "$E2E_DIR/texts.txt" || e2e_fail "no delete question: $(cat "$E2E_DIR/texts.txt")"
e2e_answer_box Return
e2e_settings "$E2E_DIR/settings.txt"
for pair in "file_name7= " "icon_no7=0" "help_Text7=" "loadIcon_Name7= " "kubetu7=0"; do
  grep -qx -- "$pair" "$E2E_DIR/settings.txt" || e2e_fail "after delete the store lacks [$pair]"
done
e2e_end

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
xdotool click 3
sleep 0.8
e2e_shot slot_menu
menu=""
for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
  read -r _ _ w h <<<"$(e2e_geometry "$id")"
  [ "$w $h" != "77 239" ] && [ "$w" -gt 60 ] && [ "$h" -gt 40 ] && [ "$h" -lt 90 ] && menu=$id
done
[ -n "$menu" ] || e2e_fail "no popup menu after a right click on a slot"
# The third item deletes the setting.
xdotool key Down Down Down Return
sleep 0.5
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|設定を削除します。よろしいですか？$' "$E2E_DIR/texts.txt" || e2e_fail "no delete question: $(cat "$E2E_DIR/texts.txt")"
e2e_answer_box Return
sleep 0.5
e2e_settings "$E2E_DIR/settings.txt"
for pair in "file_name7= " "icon_no7=0" "help_Text7=" "loadIcon_Name7= " "kubetu7=0"; do
  grep -qx -- "$pair" "$E2E_DIR/settings.txt" || e2e_fail "after delete the store lacks [$pair]"
done
e2e_end

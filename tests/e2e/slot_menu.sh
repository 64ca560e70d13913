#!/usr/bin/env bash
# A right click on a slot shows its three-item menu; delete, confirmed, clears
# the slot's five keys and its icon.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin slot_menu "$1"
skin="$(dirname "$0")/../../res/skin.bmp"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 7 'C:\windows\notepad.exe' 'C:\windows\notepad.exe' 0 'メモ帳' 1
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

# Slot 7's icon square, (41,98) to (73,130) of the skin; the open panel's top is at 20.
square_differs_from_skin() {
  import -window root "$E2E_DIR/square.png"
  compare -metric AE "$skin[32x32+41+98]" "$E2E_DIR/square.png[32x32+41+118]" null: 2>"$E2E_DIR/square.diff"
  [ "$(cut -d' ' -f1 <"$E2E_DIR/square.diff")" != 0 ]
}
square_is_skin() { ! square_differs_from_skin; }
# Over the gap between the two slot columns, where no zone draws its frame.
rest_pointer_on_panel() { e2e_open_panel; xdotool mousemove 40 190; }

point_at_slot() {
  e2e_open_panel
  e2e_hover 56 135 57 118 || e2e_fail "no raised frame over slot 7"
}

rest_pointer_on_panel
e2e_until 5 square_differs_from_skin || e2e_fail "slot 7 shows no icon before the delete"

# Up from a fresh menu selects its last item and three Downs its third: both are the
# delete item, so the menu holds exactly three. The first question is answered No.
point_at_slot
menu=$(e2e_menu 3) && e2e_shot slot_menu
e2e_pick_menu "$menu" Up Return
e2e_box >/dev/null || e2e_fail "the last item did not ask to delete"
e2e_texts "$E2E_DIR/texts_last.txt"
grep -q '|設定を削除します。よろしいですか？$' "$E2E_DIR/texts_last.txt" ||
  e2e_fail "the last item is not delete: $(cat "$E2E_DIR/texts_last.txt")"
e2e_answer_box n
e2e_settings "$E2E_DIR/settings_kept.txt"
grep -qxF 'file_name7=C:\windows\notepad.exe' "$E2E_DIR/settings_kept.txt" || e2e_fail "No deleted the slot"

point_at_slot
e2e_pick_menu "$(e2e_menu 3)" Down Down Down Return
e2e_box >/dev/null || e2e_fail "no message box after the third item"
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|設定を削除します。よろしいですか？$' "$E2E_DIR/texts.txt" || e2e_fail "no delete question: $(cat "$E2E_DIR/texts.txt")"
e2e_answer_box Return
e2e_settings "$E2E_DIR/settings.txt"
for pair in "file_name7= " "icon_no7=0" "help_Text7=" "loadIcon_Name7= " "kubetu7=0"; do
  grep -qx -- "$pair" "$E2E_DIR/settings.txt" || e2e_fail "after delete the store lacks [$pair]"
done
rest_pointer_on_panel
e2e_until 5 square_is_skin || e2e_fail "slot 7 still shows an icon: $(cat "$E2E_DIR/square.diff")"
e2e_shot deleted
e2e_end

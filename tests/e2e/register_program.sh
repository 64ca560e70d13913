#!/usr/bin/env bash
# Registering a program from the slot menu: the real dialog and open-file dialog,
# a click on its third icon, then OK stores the five keys and the panel shows the icon.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../slots/register_e2e.sh"
e2e_begin register_program "$1"

e2e_reg_clear
e2e_reg_set logo_check False
program=$(winepath -w "$E2E_BIN/three_icons.exe")
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

reg_open_dialog 1 || { e2e_fail "no register dialog from the slot menu"; e2e_end; }
e2e_shot dialog_empty
reg_click 328 52   # Command2, the link target's "..."
reg_choose_file "$program"
icon_count_shown() { e2e_texts "$E2E_DIR/texts.txt" && grep -q '|3$' "$E2E_DIR/texts.txt"; }
e2e_until 10 icon_count_shown || e2e_fail "no icon count 3: $(cat "$E2E_DIR/texts.txt")"
e2e_shot dialog_chosen
reg_click $((24 + 2 + 2 * 37 + 16)) $((136 + 2 + 16))  # icon 2 in the strip
reg_click 244 236  # OK
e2e_until 10 e2e_gone "$REG_DIALOG" || e2e_fail "the dialog is still open after OK"

e2e_settings "$E2E_DIR/settings.txt"
for pair in "file_name1=$program" "icon_no1=2" "help_Text1=three_icons" "loadIcon_Name1=$program" "kubetu1=1"; do
  grep -qxF -- "$pair" "$E2E_DIR/settings.txt" || e2e_fail "the store lacks [$pair]: $(cat "$E2E_DIR/settings.txt")"
done

slot1_lit() {
  e2e_shot panel
  lit=$(reg_mean "$E2E_DIR/panel.png" 32 32 7 84)
  awk -v m="$lit" 'BEGIN { exit !(m > 0.05) }'
}
e2e_open_panel
xdotool mousemove 60 200
e2e_until 5 slot1_lit || e2e_fail "slot 1 shows no icon (mean $lit)"
e2e_end

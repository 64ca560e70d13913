#!/usr/bin/env bash
# The panel stays shut and disabled while the dialog is open; Cancel, even after a
# change of kind, writes nothing and gives the panel back.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../slots/register_e2e.sh"
e2e_begin register_cancel "$1"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 3 'C:\windows\notepad.exe' 'C:\windows\notepad.exe' 0 'メモ帳' 1
e2e_start
panel=$(e2e_wait_window 77 239 20) || { e2e_fail "the panel did not appear"; e2e_end; }
e2e_settings "$E2E_DIR/before.txt"

reg_open_dialog 3 || { e2e_fail "no register dialog from the slot menu"; e2e_end; }
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|アイコンの設定$' "$E2E_DIR/texts.txt" || e2e_fail "the registered slot opened without its icon picker"
reg_click 254 24   # Option1(2), file: a change of kind empties the dialog
e2e_until 10 reg_shows '  text|Button|ﾌｧｲﾙ|checked' || e2e_fail "the file kind was not chosen"
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|アイコンの設定$' "$E2E_DIR/texts.txt" && e2e_fail "the icon picker is still shown after a change of kind"

# A disabled panel does not open: it is given the time an enabled one takes at most.
e2e_touch_tab
e2e_until 3 e2e_panel_open && e2e_fail "the panel opened while the dialog is open"
read -r px _ <<<"$(e2e_geometry "$panel")"
e2e_expect_eq "panel shut while the dialog is open" -75 "$px"

reg_click 308 236  # Cancel
e2e_until 10 e2e_gone "$REG_DIALOG" || e2e_fail "the dialog is still open after Cancel"
e2e_settings "$E2E_DIR/after.txt"
cmp -s "$E2E_DIR/before.txt" "$E2E_DIR/after.txt" || e2e_fail "Cancel changed the store: $(diff "$E2E_DIR/before.txt" "$E2E_DIR/after.txt")"
e2e_open_panel
read -r px _ <<<"$(e2e_geometry "$panel")"
e2e_expect_eq "panel opens again after Cancel" 0 "$px"
e2e_end

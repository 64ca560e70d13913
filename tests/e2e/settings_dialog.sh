#!/usr/bin/env bash
# The settings button shuts the panel and opens the settings dialog; a box
# unchecked with the mouse and a clip text typed in are stored by OK, and the
# About box opens from the dialog. Keeps a screenshot of the dialog and of the box.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin settings_dialog "$1"

BORDER=3         # the fixed single border, left, right and bottom
CLIENT_H=301

e2e_reg_clear
e2e_reg_set logo_check False
e2e_reg_set cliplist0 'mail@example.jp'
e2e_start
panel=$(e2e_wait_window 77 239 20) || { e2e_fail "the panel did not appear"; e2e_end; }
read -r _ top _ _ <<<"$(e2e_geometry "$panel")"

e2e_open_panel
e2e_hover 12 $((top + 22)) 12 $((top + 15)) || e2e_fail "no raised frame over the settings button"
xdotool click 1
dialog=$(e2e_box 10) || { e2e_fail "no settings dialog from the settings button"; e2e_end; }
e2e_settle "$dialog" || e2e_fail "the settings dialog kept moving"
read -r dx dy _ dh <<<"$(e2e_geometry "$dialog")"
X=$((dx + BORDER))
Y=$((dy + dh - BORDER - CLIENT_H))
click_at() { e2e_click $((X + $1)) $((Y + $2)); }

read -r px _ <<<"$(e2e_geometry "$panel")"
e2e_expect_eq "panel shut while the dialog is open" -75 "$px"
e2e_texts "$E2E_DIR/texts.txt"
grep -q '^window|TarvolinSetting|Tarvolin|' "$E2E_DIR/texts.txt" || e2e_fail "the settings dialog is not listed"
grep -q '|クリップアシスト$' "$E2E_DIR/texts.txt" || e2e_fail "the clip-assist frame is not shown"
# Both libraries ship beside the program, so the runtime text names both.
grep -qF '|Lzh , Zipが使用可能です' "$E2E_DIR/texts.txt" || e2e_fail "the runtime text does not name both libraries"
e2e_shot settings

# True when the screen shows exactly this line of texts.
shows() { e2e_texts "$E2E_DIR/now.txt" && grep -qxF -- "$1" "$E2E_DIR/now.txt"; }
check2='  text|Button|解凍後、解凍先を自動で開く'
shows "$check2|checked" || e2e_fail "Check2 is not ticked before the click"
click_at 30 106            # Check2: no Explorer after extraction
e2e_until 10 shows "$check2" || e2e_fail "Check2 stayed ticked after the click"
click_at 400 73            # Text3(1)
e2e_until 5 e2e_has_keyboard "$dialog" || e2e_fail "the settings dialog does not have the keyboard"
xdotool type --delay 40 'hello e2e'
e2e_until 10 shows '  text|Edit|hello e2e' || e2e_fail "the typed clip text does not show"

click_at 460 276           # About this soft
about=$(e2e_wait_title About 10) || e2e_fail "no About box from the settings dialog"
if [ -n "$about" ]; then
  e2e_until 10 e2e_in_front "$about" || e2e_fail "the About box did not come to the front"
  e2e_shot about
  e2e_answer "$about" Return   # its OK button has the focus
fi

click_at 292 276           # OK
e2e_until 10 e2e_gone "$dialog" || e2e_fail "the dialog is still open after OK"
e2e_settings "$E2E_DIR/after.txt"
value() { sed -n "s/^$1=//p" "$E2E_DIR/after.txt"; }
e2e_expect_eq "lzh_openfolder unchecked" 0 "$(value lzh_openfolder)"
e2e_expect_eq "typed clip text stored" 'hello e2e' "$(value cliplist1)"
e2e_expect_eq "earlier clip text kept" 'mail@example.jp' "$(value cliplist0)"
e2e_expect_eq "start logo left off" False "$(value logo_check)"
e2e_expect_eq "colour check off" False "$(value msg_check)"
e2e_expect_eq "make-folder kept" 1 "$(value lzh_makefolder)"
# Never chosen, the extraction folder is the program's own folder.
e2e_expect_eq "extraction folder stored" "$(winepath -w "$E2E_BIN")\\" "$(value lzh_tofolder)"

e2e_open_panel
read -r px _ <<<"$(e2e_geometry "$panel")"
e2e_expect_eq "panel opens again after OK" 0 "$px"
e2e_end

#!/usr/bin/env bash
# Clip assist from the panel: an entry chosen in the menu goes onto the
# clipboard, and the paste item takes the clipboard's text into the first free entry.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin clip_assist "$1"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_reg_set cliplist1 '東京オフィス'
e2e_start
panel=$(e2e_wait_window 77 239 20) || { e2e_fail "the panel did not appear"; e2e_end; }
read -r _ top _ _ <<<"$(e2e_geometry "$panel")"

# Down from nothing chosen: the paste item, then the entries 00, 01, …
# Each press lands on another spot of the button: two presses on one spot within
# the double-click time are one double click, which opens no second menu.
press_x=14
choose_from_menu() {
  e2e_open_panel
  e2e_hover "$press_x" $((top + 48)) 23 $((top + 32)) || e2e_fail "no raised frame over clip assist"
  press_x=$((press_x + 9))
  local menu keys=()
  menu=$(e2e_menu 1) && [ -n "${2:-}" ] && e2e_shot "$2"
  for _ in $(seq 1 "$1"); do keys+=(Down); done
  e2e_pick_menu "$menu" "${keys[@]}" Return
}
clipboard() { xclip -o -selection clipboard 2>/dev/null; }
clipboard_is() { [ "$(clipboard)" = "$1" ]; }

choose_from_menu 3 menu  # 01 - 東京オフィス
e2e_until 5 clipboard_is '東京オフィス'
e2e_expect_eq "entry 01 copied" '東京オフィス' "$(clipboard)"

choose_from_menu 1  # paste: into entry 00, the first free one
printf 'other text' | xclip -i -selection clipboard >/dev/null 2>&1  # no hold on the test's output
e2e_until 5 clipboard_is 'other text' || e2e_fail "xclip did not take the clipboard"
choose_from_menu 2  # 00, now holding the pasted text
e2e_until 5 clipboard_is '東京オフィス'
e2e_expect_eq "pasted entry 00 copied" '東京オフィス' "$(clipboard)"

e2e_settings "$E2E_DIR/settings.txt"
grep -q '^cliplist0=.' "$E2E_DIR/settings.txt" && e2e_fail "a pasted entry was stored before the settings' OK"
e2e_end

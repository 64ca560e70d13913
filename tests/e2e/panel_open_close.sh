#!/usr/bin/env bash
# The pointer on the tab opens the panel, moving right of it closes it within a
# few ticks, and a click on an empty slot shows the registration hint.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin panel_open_close "$1"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_start
panel=$(e2e_wait_window 77 239 20) || { e2e_fail "the panel did not appear"; e2e_end; }
e2e_expect_eq "closed at start" "-75 20 77 239" "$(e2e_geometry "$panel")"
# With logo_check False no logo shows, and no 2-second wait holds the panel back: it
# opens from the tab at once (checked just below).
e2e_find_window 301 201 >/dev/null && e2e_fail "a start logo showed with logo_check False"

panel_at() { [ "$(e2e_geometry "$panel")" = "$1" ]; }
xdotool mousemove 40 300   # below the closed panel: nothing happens
e2e_holds 1 panel_at "-75 20 77 239" || e2e_fail "the panel moved with the pointer below it: $(e2e_geometry "$panel")"
e2e_open_panel
e2e_expect_eq "open from the tab" "0 20 77 239" "$(e2e_geometry "$panel")"
xdotool mousemove 40 100   # over the open panel: it stays open
e2e_holds 1 panel_at "0 20 77 239" || e2e_fail "the panel moved with the pointer on it: $(e2e_geometry "$panel")"
xdotool mousemove 300 100
e2e_until 5 panel_at "-75 20 77 239" || e2e_fail "the panel did not close after the pointer left to the right"

e2e_open_panel
e2e_hover 20 170 22 152 || e2e_fail "no raised frame over slot 3"
xdotool click 1
e2e_box 10 >/dev/null || e2e_fail "no message after a click on an empty slot"
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|右クリックで、ソフトを登録してください$' "$E2E_DIR/texts.txt" ||
  e2e_fail "the registration hint is not shown: $(cat "$E2E_DIR/texts.txt")"
e2e_shot empty_slot_message
e2e_answer_box Return
e2e_box 1 >/dev/null && e2e_fail "the message box is still open after Return"
e2e_end

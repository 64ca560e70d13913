#!/usr/bin/env bash
# A double-click acts as one press: a slot's program starts once, and the
# make-folder button turns over once.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin panel_double_click "$1"

cp "$E2E_BIN/recorder.exe" "$WINEPREFIX/drive_c/recorder.exe"
export TARVOLIN_RECORDER_LOG='C:\double.log'
log="$WINEPREFIX/drive_c/double.log"
rm -f "$log"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 1 'C:\recorder.exe' 'C:\windows\system32\shell32.dll' 2 'レコーダー' 1
e2e_start
panel=$(e2e_wait_window 77 239 20) || { e2e_fail "the panel did not appear"; e2e_end; }

e2e_open_panel
e2e_hover 22 100 22 84 || e2e_fail "no raised frame over slot 1"
xdotool click --repeat 2 --delay 80 1
for _ in $(seq 1 50); do [ -s "$log" ] && break; sleep 0.1; done
e2e_hover 63 42 63 35 || e2e_fail "no raised frame over the make-folder button"
xdotool click --repeat 2 --delay 80 1
# The exit comes after both double-clicks in the same queue, so it ends the program once they are handled.
e2e_hover 66 29 66 24 || e2e_fail "no raised frame over the exit button"
xdotool click 1
for _ in $(seq 1 50); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "the program did not end through the exit button"
for _ in $(seq 1 50); do pgrep -f 'recorder\.exe' >/dev/null || break; sleep 0.1; done

e2e_expect_eq "the program started once" "1" "$(grep -c . "$log" 2>/dev/null)"
e2e_settings "$E2E_DIR/settings.txt"
e2e_expect_eq "make-folder turned over once" "0" "$(sed -n 's/^lzh_makefolder=//p' "$E2E_DIR/settings.txt")"
e2e_end

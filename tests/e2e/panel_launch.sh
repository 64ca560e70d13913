#!/usr/bin/env bash
# A registered application slot starts its program with its whole path, the drag
# bar moves the panel, and exit stores the new height.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin panel_launch "$1"

folder="$WINEPREFIX/drive_c/テスト フォルダ"
mkdir -p "$folder"
cp "$E2E_BIN/recorder.exe" "$folder/recorder.exe"
export TARVOLIN_RECORDER_LOG='C:\recorder.log'
log="$WINEPREFIX/drive_c/recorder.log"
rm -f "$log"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 1 'C:\テスト フォルダ\recorder.exe' 'C:\windows\system32\shell32.dll' 2 'レコーダー' 1
e2e_slot 6 'C:\windows\' 'C:\windows\system32\shell32.dll' 3 'Windows フォルダ' 2
e2e_slot 2 'C:\windows\notepad.exe' 'C:\windows\notepad.exe' 0 'メモ帳' 1
e2e_start
panel=$(e2e_wait_window 77 239 20) || { e2e_fail "the panel did not appear"; e2e_end; }

e2e_open_panel
e2e_hover 22 100 22 84 || e2e_fail "no raised frame over slot 1"
e2e_shot open_panel_with_slots
xdotool click 1
for _ in $(seq 1 50); do [ -s "$log" ] && break; sleep 0.1; done
e2e_expect_eq "the program got its whole, quoted path" '"C:\テスト フォルダ\recorder.exe"' "$(tr -d '\r' <"$log" 2>/dev/null)"

# Drag the bar down by 100 pixels, each step followed by the panel, then leave through
# the exit button.
panel_top_is() { [ "$(e2e_geometry "$panel" | cut -d' ' -f2)" = "$1" ]; }
e2e_hover 20 27 20 24 || e2e_fail "no raised frame over the drag bar"
xdotool mousedown 1
for y in 40 60 80 100 127; do
  xdotool mousemove 20 "$y"
  e2e_until 5 panel_top_is $((y - 7)) || e2e_fail "the panel did not follow the drag to $y"
done
xdotool mouseup 1
e2e_expect_eq "dragged down" "0 120 77 239" "$(e2e_geometry "$panel")"
e2e_hover 66 129 66 124 || e2e_fail "no raised frame over the exit button"
xdotool click 1
for _ in $(seq 1 50); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "the program did not end through the exit button"
e2e_settings "$E2E_DIR/settings.txt"
e2e_expect_eq "windowtop stored by exit" "1800" "$(sed -n 's/^windowtop=//p' "$E2E_DIR/settings.txt")"

# The next start puts the panel at the stored height.
e2e_start
panel=$(e2e_wait_window 77 239 20) || e2e_fail "the panel did not appear again"
[ -n "${panel:-}" ] && e2e_expect_eq "closed at the stored height" "-75 120 77 239" "$(e2e_geometry "$panel")"
e2e_end

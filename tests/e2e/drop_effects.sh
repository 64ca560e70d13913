#!/usr/bin/env bash
# A drop answers within what the drag source allows (a copy, else a link; never a move):
# a file dragged from a source that allows only a link still reaches the slot's program.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin drop_effects "$1"

cp "$E2E_BIN/recorder.exe" "$WINEPREFIX/drive_c/recorder.exe"
mkdir -p "$WINEPREFIX/drive_c/ドロップ"
: >"$WINEPREFIX/drive_c/ドロップ/効果.txt"
export TARVOLIN_RECORDER_LOG='C:\effects.log'
log="$WINEPREFIX/drive_c/effects.log"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 1 'C:\recorder.exe' 'C:\windows\system32\shell32.dll' 2 'レコーダー' 1
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

# Allowed effects, as DROPEFFECT bits: copy and move (as Explorer offers), a link only.
for allowed in 3 4; do
  rm -f "$log"
  TARVOLIN_DRAG_EFFECTS=$allowed e2e_drop_on 22 70 none 'C:\ドロップ\効果.txt'   # slot 1
  for _ in $(seq 1 100); do [ -s "$log" ] && break; sleep 0.1; done
  grep -q '効果\.txt' "$log" 2>/dev/null || e2e_fail "the file did not reach the slot's program (allowed $allowed)"
  e2e_end_drag_source
  xdotool mousemove 500 500
done
e2e_end

#!/usr/bin/env bash
# The archive button's tool tip while a drop on it asks a question: the pointer rests on
# the button through the drop, yet the tip stays away while the library's overwrite
# question is up, and shows again over the button once the drop is done.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../slots/register_e2e.sh"
e2e_begin drop_tool_tip "$1"

arc="$WINEPREFIX/drive_c/ツールチップ"
out="$WINEPREFIX/drive_c/解凍 先"
rm -rf "$arc" "$out"
mkdir -p "$arc" "$out/tip"
printf 'old\n' >"$out/tip/a.txt"
python3 - "$arc/tip.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("a.txt", "new\n")
PY

e2e_start_unpacking 'C:\解凍 先\'
panel=$(e2e_wait_window 77 239 20)
read -r _ top _ _ <<<"$(e2e_geometry "$panel")"

# tip_area: mean brightness (0 to 1) of the screen where the button's tip shows, right of
# the panel under a pointer resting on the button; the desktop there is black.
tip_area() {
  e2e_shot now
  reg_mean "$E2E_DIR/now.png" 140 12 100 $((top + 71))
}
tip_shown() { awk -v mean="$(tip_area)" 'BEGIN { exit !(mean > 0.3) }'; }
tip_hidden() { awk -v mean="$(tip_area)" 'BEGIN { exit !(mean < 0.05) }'; }

# A resting hand moves the pointer a pixel now and then: while a check below fails, the
# pointer is nudged on the archive button, back and forth, a few times, then left at rest.
nudges=0
nudge_on_button() {
  [ "$nudges" -lt 6 ] || return 0
  nudges=$((nudges + 1))
  xdotool mousemove --sync $((57 + nudges % 2)) $((top + 48 + nudges % 2))
}
on_button="(57,$((top + 48))|58,$((top + 49)))"
button_took_file() {
  [ -n "$(e2e_titled "DragSource: $on_button (copy|link) none")" ] || { nudge_on_button; false; }
}
tip_shown_at_rest() { tip_shown || { nudge_on_button; false; }; }

e2e_start_drag_source 'C:\ツールチップ\tip.zip'
xdotool mousemove 450 350 mousedown 1 mousemove 440 340
e2e_wait_title 'DragSource: 440,340 none none' 20 >/dev/null || e2e_drag_failed "the drag did not start"
xdotool mousemove 1 $((top + 100))
e2e_until 10 e2e_panel_open || e2e_drag_failed "the panel did not open under the drag"
xdotool mousemove --sync 57 $((top + 48))
e2e_until 20 button_took_file || e2e_drag_failed "the archive button did not take the file"
xdotool mouseup 1

box=$(e2e_wait_title 'UNZIP32.DLL' 20) || e2e_fail "no overwrite question"
e2e_holds 3 tip_hidden || e2e_fail "the tool tip showed while the question was up"
e2e_shot question
e2e_answer "$box" Escape
e2e_drop_done || e2e_fail "the drop did not end"

e2e_open_panel
nudges=0
xdotool mousemove --sync 57 $((top + 48))
e2e_until 10 tip_shown_at_rest || e2e_fail "the tool tip did not come back after the drop"
e2e_shot tip-again
e2e_end

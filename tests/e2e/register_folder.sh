#!/usr/bin/env bash
# Registering a folder: the real folder browser's choice becomes target and display
# text, and icon 3 of shell32.dll is marked and stored.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../slots/register_e2e.sh"
e2e_begin register_folder "$1"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

reg_open_dialog 2 || { e2e_fail "no register dialog from the slot menu"; e2e_end; }
reg_click 142 24   # Option1(1), folder
# The folder browser: a large window that was not there before the button.
before=$(xdotool search --onlyvisible --name '.*' 2>/dev/null)
new_window() {
  local id w h
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    grep -qx "$id" <<<"$before" && continue
    read -r _ _ w h <<<"$(e2e_geometry "$id" 2>/dev/null)"
    [ "${w:-0}" -gt 200 ] && [ "${h:-0}" -gt 200 ] && { echo "$id"; return 0; }
  done
  return 1
}
reg_click 328 52   # Command2
e2e_until 10 new_window >/dev/null || { e2e_fail "no folder browser"; e2e_end; }
browser=$(new_window)
e2e_answer "$browser" Return  # the folder the browser starts on
# The marker: the dark 2-pixel ring on icon 3, nowhere on icon 0.
marked() {
  e2e_shot dialog_folder
  ring=$(reg_mean "$E2E_DIR/dialog_folder.png" 33 2 $((REG_X + 24 + 2 + 111)) $((REG_Y + 136 + 2)))
  plain=$(reg_mean "$E2E_DIR/dialog_folder.png" 33 2 $((REG_X + 24 + 2)) $((REG_Y + 136 + 2)))
  awk -v r="$ring" -v p="$plain" 'BEGIN { exit !(r < 0.2 && p > 0.5) }'
}
e2e_until 10 marked || e2e_fail "no marker on icon 3 (ring $ring, icon 0 top $plain)"
e2e_texts "$E2E_DIR/texts.txt"
count=$(sed -n 's/^  text|Static|\([0-9][0-9]*\)$/\1/p' "$E2E_DIR/texts.txt")
[ "${count:-0}" -gt 100 ] || e2e_fail "the count shows no shell32.dll icons: [$count]"
# The etched lines show whole where label boxes cross them: grey over white under "リンク先"
# and "表示文字", and under the icon count.
for line in "20 64" "20 112" "230 208"; do
  read -r lx ly <<<"$line"
  grey=$(reg_mean "$E2E_DIR/dialog_folder.png" 30 1 $((REG_X + lx)) $((REG_Y + ly)))
  white=$(reg_mean "$E2E_DIR/dialog_folder.png" 30 1 $((REG_X + lx)) $((REG_Y + ly + 1)))
  awk -v g="$grey" -v w="$white" 'BEGIN { exit !(g > 0.4 && g < 0.6 && w > 0.95) }' ||
    e2e_fail "the etched line at $ly is not grey over white (grey $grey, white $white)"
done
reg_click 244 236  # OK
e2e_until 10 e2e_gone "$REG_DIALOG" || e2e_fail "the dialog is still open after OK"

e2e_settings "$E2E_DIR/settings.txt"
target=$(sed -n 's/^file_name2=//p' "$E2E_DIR/settings.txt")
case "$target" in
  ?:\\*\\) ;;
  *) e2e_fail "the target is no folder with a trailing backslash: [$target]" ;;
esac
for pair in "help_Text2=$target" "icon_no2=3" "loadIcon_Name2=shell32.dll" "kubetu2=2"; do
  grep -qxF -- "$pair" "$E2E_DIR/settings.txt" || e2e_fail "the store lacks [$pair]: $(cat "$E2E_DIR/settings.txt")"
done
e2e_end

#!/usr/bin/env bash
# How the panel looks under the pointer: the raised frame over a zone, the pressed
# frame while a button is held, the slot's tool tip that comes and goes, and the slot
# icons still drawn after the make-folder indicator is turned off.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin panel_look "$1"

# The width of the visible tool tip, if one shows (Wine's tool tips give no text to read back).
tip_width() {
  e2e_texts "$E2E_DIR/texts.txt"
  sed -n 's/^window|tooltips_class32|[^|]*|\(-*[0-9]*\),[0-9-]*,\([0-9-]*\),.*/\1 \2/p' "$E2E_DIR/texts.txt" |
    awk 'NR == 1 { print $2 - $1 }'
}
# Waits for the tool tip over the given point; prints its width.
tip_over() {
  local width
  xdotool mousemove "$1" "$2"
  for _ in $(seq 1 20); do width=$(tip_width); [ -n "$width" ] && { echo "$width"; return 0; }; sleep 0.2; done
  return 1
}

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 1 'C:\windows\notepad.exe' 'C:\windows\system32\shell32.dll' 2 'メモ帳で書く' 1
e2e_slot 2 'C:\windows\notepad.exe' 'C:\windows\system32\shell32.dll' 2 'メモ帳でとても長い文書を書くときに使う' 1
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

# Raised: light top and left edges, grey bottom and right ones, around slot 6 (41,64)-(73,96).
e2e_open_panel
e2e_hover 57 100 57 84 || e2e_fail "no raised frame over slot 6"
e2e_shot raised
for edge in "top 57 84 224" "left 41 100 224" "bottom 57 116 128" "right 73 100 128"; do
  read -r name x y level <<<"$edge"
  e2e_expect_eq "raised frame, $name edge" "$level" "$(e2e_grey_at "$E2E_DIR/raised.png" "$x" "$y")"
done

# Pressed: the colours swap while the button is held on the drag bar (4,4)-(52,11).
e2e_hover 28 27 28 24 || e2e_fail "no raised frame over the drag bar"
xdotool mousedown 1
e2e_until 5 e2e_grey_now 28 24 128 || e2e_fail "the drag bar was not drawn pressed"
e2e_shot pressed
xdotool mouseup 1
for edge in "top 28 24 128" "left 4 27 128" "bottom 28 31 224" "right 52 27 224"; do
  read -r name x y level <<<"$edge"
  e2e_expect_eq "pressed frame, $name edge" "$level" "$(e2e_grey_at "$E2E_DIR/pressed.png" "$x" "$y")"
done

# The real tool tip shows each slot's display text (a longer text, a wider tip) and goes
# once the pointer has left the panel.
short=$(tip_over 23 100) || e2e_fail "no tool tip over slot 1"
e2e_shot tool_tip
xdotool mousemove 23 200   # off the slots: the tip goes before the next one
no_tip() { [ -z "$(tip_width)" ]; }
e2e_until 5 no_tip || e2e_fail "the tool tip of slot 1 stayed off the slots"
long=$(tip_over 23 134) || e2e_fail "no tool tip over slot 2"
awk -v s="${short:-0}" -v l="${long:-0}" 'BEGIN { exit !(s > 40 && l > s + 60) }' ||
  e2e_fail "the tool tips do not follow the slots' texts (widths $short and $long)"
xdotool mousemove 500 400
e2e_until 5 no_tip || e2e_fail "the tool tip stayed after leaving"

# Turning the make-folder indicator off repaints the slot icons with the skin.
e2e_open_panel
e2e_hover 63 42 63 35 || e2e_fail "no raised frame over the make-folder toggle"
xdotool click 1
turned_off() { e2e_settings "$E2E_DIR/settings.txt"; [ "$(sed -n 's/^lzh_makefolder=//p' "$E2E_DIR/settings.txt")" = 0 ]; }
e2e_until 5 turned_off || e2e_fail "make-folder was not turned off"
xdotool mousemove 60 250   # on the panel, off every zone
e2e_until 5 e2e_not_raised 63 35 || e2e_fail "the toggle's raised frame stayed"
e2e_shot indicator_off
lit=$(convert "$E2E_DIR/indicator_off.png" -crop 32x32+7+84 +repage -colorspace Gray -format '%[fx:mean]' info:)
awk -v m="$lit" 'BEGIN { exit !(m > 0.05) }' || e2e_fail "slot 1 lost its icon when the indicator went off (mean $lit)"
e2e_end

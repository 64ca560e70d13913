#!/usr/bin/env bash
# On a 256-colour display the notice shows; OK with "do not show again" ticked
# stores msg_check False and shows the panel, and the next start shows no notice.
# Closing the notice with its title bar stores nothing, shows no panel and, with no
# start logo, ends the program.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../../tools/wine-env.sh"
e2e_begin colour_notice "$1"

main_display=$DISPLAY
wine_start_display 8 || { e2e_fail "no 8-bit display"; e2e_end; }
stop_display() { e2e_stop; kill "$WINE_XVFB_PID" 2>/dev/null; export DISPLAY=$main_display; }
trap stop_display EXIT

e2e_reg_clear
e2e_reg_set logo_check False
e2e_start
notice=$(e2e_wait_title Tarvolin 20) || e2e_fail "the colour notice did not appear"
sleep 0.5
e2e_shot notice
e2e_find_window 77 239 >/dev/null && e2e_fail "the panel showed before the notice's OK"

if [ -n "${notice:-}" ]; then
  read -r x y w h <<<"$(e2e_geometry "$notice")"
  e2e_expect_eq "notice width" 319 "$w"
  # The notice's text reads on this display: its label is no black box.
  label=$(convert "$E2E_DIR/notice.png" -crop 275x28+$((x + 27))+$((y + h - 96 + 30)) +repage -colorspace Gray \
    -format '%[fx:mean]' info:)
  awk -v m="$label" 'BEGIN { exit !(m > 0.3) }' || e2e_fail "the notice's label is a dark box (mean $label)"
  e2e_texts "$E2E_DIR/notice_texts.txt"
  for line in 'window|TarvolinColourNotice|Tarvolin|' \
    '  text|Static|現在、256色(8bit)ﾓｰﾄﾞです。一部の色がうまく表示されません。Highカラーﾓｰﾄﾞを推奨します。' \
    '  text|Button|以後、このメッセージを表示しない' '  text|Button|OK'; do
    grep -qF -- "$line" "$E2E_DIR/notice_texts.txt" || e2e_fail "the notice does not show [$line]"
  done
  # Tick the box (its left end) and press OK, as a user would.
  xdotool mousemove $((x + 20)) $((y + h - 96 + 79)) click 1
  sleep 0.3
  xdotool mousemove $((x + 272)) $((y + h - 96 + 78)) click 1
  panel=$(e2e_wait_window 77 239 10) || e2e_fail "the panel did not appear after OK"
  e2e_settings "$E2E_DIR/settings.txt"
  e2e_expect_eq "msg_check after OK with the box ticked" "False" "$(sed -n 's/^msg_check=//p' "$E2E_DIR/settings.txt")"
fi
e2e_stop

# The next start goes straight to the panel.
e2e_start
e2e_wait_window 77 239 20 >/dev/null || e2e_fail "the panel did not appear on the second start"
sleep 1
for id in $(e2e_titled Tarvolin); do
  read -r _ _ w _ <<<"$(e2e_geometry "$id")"
  [ "$w" = 319 ] && e2e_fail "the notice showed again"
done
e2e_stop

e2e_reg_set msg_check True
e2e_start
notice=$(e2e_wait_title Tarvolin 20) || e2e_fail "the colour notice did not appear for the close test"
if [ -n "${notice:-}" ]; then
  read -r x y w h <<<"$(e2e_geometry "$notice")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  sleep 0.3
  xdotool key alt+F4
  for _ in $(seq 1 50); do kill -0 "$E2E_PID" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$E2E_PID" 2>/dev/null && e2e_fail "the program still runs after the notice was closed"
  e2e_find_window 77 239 >/dev/null && e2e_fail "the panel showed after the notice was closed"
  e2e_settings "$E2E_DIR/settings.txt"
  e2e_expect_eq "msg_check untouched by closing" "True" "$(sed -n 's/^msg_check=//p' "$E2E_DIR/settings.txt")"
fi
e2e_stop

# OK with the box left unticked keeps the notice for the next start.
e2e_reg_clear
e2e_reg_set logo_check False
e2e_start
notice=$(e2e_wait_title Tarvolin 20) || e2e_fail "the colour notice did not appear for the unticked OK"
if [ -n "${notice:-}" ]; then
  read -r x y w h <<<"$(e2e_geometry "$notice")"
  xdotool mousemove $((x + 272)) $((y + h - 96 + 78)) click 1
  e2e_wait_window 77 239 10 >/dev/null || e2e_fail "the panel did not appear after the unticked OK"
  e2e_settings "$E2E_DIR/settings.txt"
  e2e_expect_eq "msg_check after OK with the box unticked" "True" "$(sed -n 's/^msg_check=//p' "$E2E_DIR/settings.txt")"
fi
e2e_end

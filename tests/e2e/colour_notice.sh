#!/usr/bin/env bash
# On a 256-colour display the notice shows before the panel. OK stores msg_check False
# with "do not show again" ticked (the next start shows no notice) and leaves it True
# unticked (the next start shows it again). Closing the notice with its title bar stores
# nothing, shows no panel and, with no start logo, ends the program.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../../tools/wine-env.sh"
e2e_begin colour_notice "$1"

main_display=$DISPLAY
wine_start_display 8 || { e2e_fail "no 8-bit display"; e2e_end; }
stop_display() { e2e_stop; kill "$WINE_XVFB_PID" 2>/dev/null; export DISPLAY=$main_display; }
trap stop_display EXIT

NOTICE_W=319

notice_window() {
  local id w
  for id in $(e2e_titled Tarvolin); do
    read -r _ _ w _ <<<"$(e2e_geometry "$id")"
    [ "$w" = "$NOTICE_W" ] && { echo "$id"; return 0; }
  done
  return 1
}

# Prints what a start shows first: the notice comes before the panel, or instead of it.
first_shown() {
  for _ in $(seq 1 200); do
    notice_window >/dev/null && { echo notice; return 0; }
    e2e_find_window 77 239 >/dev/null && { echo panel; return 0; }
    sleep 0.1
  done
  echo nothing
}

start_afresh() {
  e2e_reg_clear
  e2e_reg_set logo_check False
  e2e_start
}

stored_msg_check() {
  e2e_settings "$E2E_DIR/settings.txt"
  sed -n 's/^msg_check=//p' "$E2E_DIR/settings.txt"
}

notice_text() { e2e_texts "$E2E_DIR/notice_texts.txt" && grep -qxF -- "$1" "$E2E_DIR/notice_texts.txt"; }

# The notice's text reads on this display once drawn: its label is no black box.
label_reads() {
  e2e_shot notice
  label=$(convert "$E2E_DIR/notice.png" -crop 275x28+$((x + 27))+$((y + h - 96 + 30)) +repage -colorspace Gray \
    -format '%[fx:mean]' info:)
  awk -v m="$label" 'BEGIN { exit !(m > 0.3) }'
}

check_notice_shows() {
  read -r x y w h <<<"$(e2e_geometry "$1")"
  e2e_expect_eq "notice width" "$NOTICE_W" "$w"
  e2e_until 10 notice_text '  text|Button|OK' || e2e_fail "the notice shows no OK button"
  e2e_until 5 label_reads || e2e_fail "the notice's label is a dark box (mean $label)"
  for line in 'window|TarvolinColourNotice|Tarvolin|' \
    '  text|Static|現在、256色(8bit)ﾓｰﾄﾞです。一部の色がうまく表示されません。Highカラーﾓｰﾄﾞを推奨します。' \
    '  text|Button|以後、このメッセージを表示しない' '  text|Button|OK'; do
    grep -qF -- "$line" "$E2E_DIR/notice_texts.txt" || e2e_fail "the notice does not show [$line]"
  done
}

# answer_notice ID TICK: ticks "do not show again" (its left end) when TICK is ticked,
# as a user would, then presses OK. A click that came before the new window took the
# pointer is lost, so each is given again while its effect does not show, up to three times.
answer_notice() {
  local box='  text|Button|以後、このメッセージを表示しない' x y w h
  read -r x y w h <<<"$(e2e_geometry "$1")"
  if [ "$2" = ticked ]; then
    for _ in 1 2 3; do
      xdotool mousemove $((x + 20)) $((y + h - 96 + 79)) click 1
      e2e_until 5 notice_text "$box|checked" && break
    done
  fi
  for _ in 1 2 3; do
    e2e_gone "$1" || xdotool mousemove $((x + 272)) $((y + h - 96 + 78)) click 1
    e2e_wait_window 77 239 5 >/dev/null && return 0
  done
  return 1
}

# Each row: the box at OK, msg_check stored, what the next start shows first.
for row in "ticked False panel" "unticked True notice"; do
  read -r tick stored next <<<"$row"
  start_afresh
  notice=$(e2e_wait_title Tarvolin 20) || { e2e_fail "the colour notice did not appear ($tick)"; e2e_stop; continue; }
  e2e_find_window 77 239 >/dev/null && e2e_fail "the panel showed before the notice's OK ($tick)"
  [ "$tick" = ticked ] && check_notice_shows "$notice"
  answer_notice "$notice" "$tick" || e2e_fail "the panel did not appear after OK ($tick)"
  e2e_expect_eq "msg_check after OK with the box $tick" "$stored" "$(stored_msg_check)"
  e2e_stop
  e2e_start
  e2e_expect_eq "the start after OK with the box $tick shows first" "$next" "$(first_shown)"
  e2e_stop
done

e2e_reg_set msg_check True
e2e_start
notice=$(e2e_wait_title Tarvolin 20) || e2e_fail "the colour notice did not appear for the close test"
program_ended() { ! kill -0 "$E2E_PID" 2>/dev/null; }
# The keys go to the window under the pointer; a press that came before the notice
# took keys is lost, so it is given again while the notice shows, up to three times.
close_notice() {
  local x y w h
  if ! e2e_gone "$notice"; then
    read -r x y w h <<<"$(e2e_geometry "$notice")"
    xdotool mousemove $((x + w / 2)) $((y + h / 2)) key alt+F4
  fi
  e2e_until 5 program_ended
}
if [ -n "${notice:-}" ]; then
  close_notice || close_notice || close_notice || e2e_fail "the program still runs after the notice was closed"
  e2e_find_window 77 239 >/dev/null && e2e_fail "the panel showed after the notice was closed"
  e2e_expect_eq "msg_check untouched by closing" "True" "$(stored_msg_check)"
fi
e2e_end

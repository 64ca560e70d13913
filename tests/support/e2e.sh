# Helpers for end-to-end scenarios: the real tarvolin.exe under Wine on the
# virtual display of tools/wine-env.sh, driven with xdotool as a user would.
# A scenario sources this file, calls e2e_begin NAME BINDIR, and uses:
#   e2e_start [ARGS]            start tarvolin.exe (output to a file, never a pipe)
#   e2e_stop                    end it
#   e2e_wait_window W H [SECS]  print the X window id of a W x H window once it exists
#   e2e_geometry ID             print "X Y W H" of an X window
#   e2e_wait_title TITLE [SECS] print the X window id of a window with that exact title
#   e2e_titled TITLE            print the ids of visible windows with that exact title
#   e2e_settings FILE           write the stored settings as "name=value" lines (UTF-8)
#   e2e_reg_clear / e2e_reg_set NAME VALUE
#   e2e_shot NAME               screenshot under the scenario's folder
#   e2e_start_unpacking FOLDER  start afresh with archives unpacked into FOLDER (Windows path
#                               ending in \), a folder each, no Explorer; wait for the panel
#   e2e_slot N TARGET ICONFILE ICONNO TEXT KIND   store a slot's five keys
#   e2e_texts FILE              what the screen shows, by window (window_texts.exe)
#   e2e_showing TEXT            print the place of the window showing TEXT (false if none)
#   e2e_box [SECS]              print the X id of a message box of the program (titled Tarvolin)
#   e2e_answer_box KEY [SECS]   press KEY on that message box, as a user would
#   e2e_answer ID KEY           press KEY on window ID until it has closed
#   e2e_input ID ARGS...        click the caption of window ID and, once it is in front with
#                               the keyboard, xdotool ARGS (key Return, type TEXT...)
#   e2e_has_keyboard ID         true when keys typed now reach X window ID
#   e2e_settle ID               wait until an X window has stopped moving (a dialog placing itself)
#   e2e_click X Y               a left click at a screen position (the caller waits for what it does)
#   e2e_open_panel              move the pointer onto the tab and wait until the panel is open
#   e2e_touch_tab               move the pointer onto the tab, whatever the panel does
#   e2e_panel_open              true while the panel is open
#   e2e_until SECS CMD...       run CMD until it succeeds, at most SECS seconds
#   e2e_holds SECS CMD...       true when CMD keeps succeeding for SECS seconds (false at its first failure)
#   e2e_grey_at PNG X Y         the grey level (0 to 255) of one pixel of a screenshot
#   e2e_grey_now X Y LEVEL      true when the screen's pixel X Y has that grey level (hover.png)
#   e2e_hover X Y EX EY         move the pointer to X Y and wait until the zone there shows its
#                               raised frame, whose light top edge passes through EX EY
#   e2e_menu BUTTON             click BUTTON (1 or 3) and print the X id of the popup menu it opens
#   e2e_pick_menu ID KEYS...    press KEYS on that menu, each seen to take effect, and wait
#                               until it has closed
#   e2e_drop_on X DY KEY PATH...  drag Windows paths from drag_source.exe onto the panel's point
#                               X, top + DY, holding KEY (shift, ctrl or none) at the drop until
#                               the drop shows a window or ends
#   e2e_drop_on_archive KEY PATH...  the same onto the archive button
#   e2e_drop_done [SECS]        wait until the last drop was handled (its questions answered):
#                               the drag source then ends by itself
#   e2e_expect_eq WHAT EXPECTED ACTUAL / e2e_fail MESSAGE / e2e_end
set -uo pipefail

E2E_KEY='HKCU\Software\VB and VBA Program Settings\tarvolin'
E2E_FAILURES=0

e2e_begin() {
  E2E_NAME=$1
  E2E_BIN=$2
  E2E_DIR="$(cd "$E2E_BIN/.." && pwd)/e2e/$E2E_NAME"
  rm -rf "$E2E_DIR"
  mkdir -p "$E2E_DIR"
  if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
    echo "no Wine session: run tools/test.sh" >&2
    exit 2
  fi
  trap e2e_stop EXIT
}

e2e_wine() { wine "$@" >>"$E2E_DIR/wine.log" 2>&1 </dev/null; }

e2e_start() {
  wine "$E2E_BIN/tarvolin.exe" "$@" >>"$E2E_DIR/tarvolin.log" 2>&1 </dev/null &
  E2E_PID=$!
}

e2e_start_unpacking() {
  e2e_reg_clear
  e2e_reg_set logo_check False
  e2e_reg_set lzh_tofolder "$1"
  e2e_reg_set lzh_makefolder 1
  e2e_reg_set lzh_openfolder 0
  e2e_start
  e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }
}

e2e_stop() {
  e2e_end_drag_source
  [ -n "${E2E_PID:-}" ] || return 0
  e2e_end_background E2E_PID
  # Any other program the scenario started ends with it.
  e2e_wine taskkill /f /im tarvolin.exe
  # A next start must not find this one's single-instance claim still held.
  e2e_until 20 e2e_claim_free || e2e_fail "the single-instance claim stayed held after the program ended"
}

# True while no tarvolin.exe of this Wine session holds the single-instance claim.
e2e_claim_free() { e2e_wine "$E2E_BIN/instance_claim.exe"; }

# e2e_end_background VAR: ends the background process whose PID the variable VAR holds.
e2e_end_background() {
  local -n e2e_pid_of=$1
  [ -n "${e2e_pid_of:-}" ] || return 0
  kill "$e2e_pid_of" >/dev/null 2>&1
  wait "$e2e_pid_of" 2>/dev/null
  e2e_pid_of=
}

e2e_geometry() {
  local x="" y="" w="" h=""
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "x=" $NF} /Absolute upper-left Y/ {print "y=" $NF}
                                  /Width:/ {print "w=" $NF} /Height:/ {print "h=" $NF}')"
  echo "$x $y $w $h"
}

# Mapped top-level windows of the given size.
e2e_find_window() {
  local w=$1 h=$2 id
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    # A window may go between the search and this look: it then has no geometry.
    set -- $(e2e_geometry "$id" 2>/dev/null)
    [ $# = 4 ] && [ "$3" = "$w" ] && [ "$4" = "$h" ] && { echo "$id"; return 0; }
  done
  return 1
}

e2e_wait_window() {
  local w=$1 h=$2 secs=${3:-20} id
  for _ in $(seq 1 $((secs * 10))); do
    id=$(e2e_find_window "$w" "$h") && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Visible windows with exactly this title, one id a line.
e2e_titled() { xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null; }

e2e_wait_title() {
  local title=$1 secs=${2:-20} id
  for _ in $(seq 1 $((secs * 10))); do
    id=$(e2e_titled "$title" | head -n 1)
    [ -n "$id" ] && { echo "$id"; return 0; }
    sleep 0.1
  done
  return 1
}

# Wine at times fails to start a program at all (start.exe then reports that ShellExecuteEx
# failed); the export is tried again before the store counts as empty.
e2e_settings() {
  local reg="$E2E_DIR/settings.reg" try
  rm -f "$reg"
  for try in 1 2 3; do
    e2e_wine reg export "$E2E_KEY\\data" "$(winepath -w "$reg")" /y && break
    echo "reg export failed (try $try): $(tail -n 2 "$E2E_DIR/wine.log" | iconv -f CP932 -t UTF-8 2>/dev/null | tr '\r\n' '  ')"
  done
  if [ -f "$reg" ]; then
    iconv -f UTF-16 -t UTF-8 "$reg" | tr -d '\r' | sed -n 's/^"\([^"]*\)"="\(.*\)"$/\1=\2/p' | sed 's/\\\\/\\/g' >"$1"
  else
    : >"$1"
  fi
}

e2e_reg_clear() { e2e_wine reg delete "$E2E_KEY" /f; }

e2e_reg_set() {
  local try
  for try in 1 2 3; do
    e2e_wine reg add "$E2E_KEY\\data" /v "$1" /t REG_SZ /d "$2" /f && return 0
    echo "reg add $1 failed (try $try)"
  done
  e2e_fail "could not store $1"
}

e2e_shot() { import -window root "$E2E_DIR/$1.png"; }

e2e_slot() {
  e2e_reg_set "file_name$1" "$2"
  e2e_reg_set "icon_no$1" "$4"
  e2e_reg_set "help_Text$1" "$5"
  e2e_reg_set "loadIcon_Name$1" "$3"
  e2e_reg_set "kubetu$1" "$6"
}

# Wine at times fails to start a program under load (winepath or the lister then leaves no file), so a
# listing that did not come is asked for again.
e2e_texts() {
  local try path
  for try in 1 2 3; do
    rm -f "$1"
    path=$(winepath -w "$1" 2>>"$E2E_DIR/wine.log")
    [ -n "$path" ] && e2e_wine "$E2E_BIN/window_texts.exe" "$path" && [ -f "$1" ] && return 0
    echo "window listing failed (try $try)" >>"$E2E_DIR/wine.log"
  done
  return 1
}

# Prints the place "LEFT,TOP,RIGHT,BOTTOM" of the shown window whose texts include TEXT (UTF-8).
e2e_showing() {
  e2e_texts "$E2E_DIR/showing.txt"
  awk -F'|' -v text="$1" '/^window\|/ {place = $4} index($0, text) {print place; found = 1; exit} END {exit !found}' \
    "$E2E_DIR/showing.txt"
}

e2e_box() {
  local secs=${1:-10} id
  for _ in $(seq 1 $((secs * 10))); do
    for id in $(e2e_titled Tarvolin); do
      read -r _ _ w h <<<"$(e2e_geometry "$id")"
      [ "$w $h" != "77 239" ] && { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

e2e_answer_box() {
  local box
  box=$(e2e_box "${2:-10}") || { e2e_fail "no message box to answer with $1"; return 1; }
  e2e_answer "$box" "$1"
}

# e2e_answer ID KEY: press KEY on window ID until it closes. A window still shown
# seconds after the key did not take it, so the key is given again, up to three times.
e2e_answer() {
  for _ in 1 2 3; do
    e2e_input "$1" key "$2" || return 1
    e2e_until 5 e2e_gone "$1" && return 0
  done
  e2e_fail "window $1 stayed after $2"
  return 1
}

# As a user does: click the window's caption, and type once it is in front and has
# the keyboard. The two differ under Wine: a key reaches the window in front only
# through the program that owns the X window with the keyboard focus, which Wine moves
# only when a window becomes active. A window activated while another program was in
# front (the drag source, waiting for its drop to return) is drawn inactive, and a
# click makes it the foreground window without moving the focus: keys typed then wait
# in the drag source, which reads none until its drop returns.
e2e_input() {
  local id=$1 x y w h
  shift
  e2e_release_key  # a window on the screen shows the drop was taken
  read -r x y w h <<<"$(e2e_geometry "$id")"
  xdotool mousemove $((x + w / 2)) $((y + 8)) click 1
  e2e_until 10 e2e_in_front "$id" || { e2e_fail "window $id never came to the front for: $*"; return 1; }
  e2e_until 5 e2e_has_keyboard "$id" ||
    { e2e_fail "window $id is in front but the keyboard is with [$(e2e_keyboard_window)] for: $*"; return 1; }
  xdotool "$@"
}

# The name of the X window with the keyboard focus.
e2e_keyboard_window() { xdotool getwindowname "$(xdotool getwindowfocus -f 2>/dev/null)" 2>/dev/null; }

# True when keys typed now reach the X window ID: the keyboard focus is on it or on
# another window of its program, or on no window (keys then go to the window under the pointer).
e2e_has_keyboard() {
  local focus root pid
  focus=$(xdotool getwindowfocus -f 2>/dev/null) || return 1
  root=$(xwininfo -root | awk '/Window id:/ {print $4}')
  [ "$focus" = "$1" ] || [ "$focus" -le 1 ] || [ "$focus" = "$((root))" ] && return 0
  pid=$(xdotool getwindowpid "$1" 2>/dev/null)
  [ -n "$pid" ] && [ "$(xdotool getwindowpid "$focus" 2>/dev/null)" = "$pid" ]
}

# True when the X window ID is the one in front, as Windows sees it.
e2e_in_front() {
  local x y w h
  read -r x y w h <<<"$(e2e_geometry "$1" 2>/dev/null)"
  [ -n "$h" ] || return 1
  e2e_texts "$E2E_DIR/front.txt"
  grep -q "^window|.*|$x,$y,$((x + w)),$((y + h))|foreground\$" "$E2E_DIR/front.txt"
}

# True once the X window is no longer shown.
e2e_gone() { ! xdotool search --onlyvisible --name '' 2>/dev/null | grep -qx "$1"; }

# Visible untitled windows larger than a tooltip, other than the panel, one id a line.
e2e_untitled() {
  local id w h
  for id in $(xdotool search --onlyvisible --name '' 2>/dev/null); do
    [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] || continue
    read -r _ _ w h <<<"$(e2e_geometry "$id" 2>/dev/null)"
    [ -n "$h" ] && [ "$w" -gt 60 ] && [ "$h" -gt 40 ] && [ "$w $h" != "77 239" ] && echo "$id"
  done
}

# Clicks BUTTON where the pointer is and prints the id of the popup menu it opens:
# an untitled window that was not shown before the click.
e2e_menu() {
  local before id
  before=$(e2e_untitled)
  xdotool click "$1"
  for _ in $(seq 1 100); do
    for id in $(e2e_untitled); do
      grep -qx "$id" <<<"$before" || { echo "$id"; return 0; }
    done
    sleep 0.1
  done
  return 1
}

e2e_until() {
  local secs=$1
  shift
  for _ in $(seq 1 $((secs * 10))); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}

e2e_holds() {
  local secs=$1
  shift
  ! e2e_until "$secs" e2e_fails "$@"
}

e2e_fails() { ! "$@"; }

# A key pressed before the menu takes the keyboard is lost. Each key is pressed once the
# menu is drawn and steady, and again while the menu's picture stays as it was (every key
# here moves the highlight); the last closes the menu.
e2e_pick_menu() {
  local menu=$1 keys i tries
  shift
  keys=("$@")
  [ -n "$menu" ] || { e2e_fail "no popup menu to pick $*"; return 1; }
  e2e_until 5 e2e_menu_steady "$menu" || e2e_fail "the popup menu kept changing before $*"
  for i in "${!keys[@]}"; do
    cp "$E2E_DIR/menu-now.rgb" "$E2E_DIR/menu-last.rgb"
    for tries in 1 2 3; do
      xdotool key "${keys[i]}"
      if [ "$i" = $((${#keys[@]} - 1)) ]; then
        e2e_until 5 e2e_gone "$menu" && return 0
      else
        e2e_until 5 e2e_menu_differs "$menu" && break
      fi
      [ "$tries" = 3 ] && { e2e_fail "the popup menu did not take ${keys[i]} of $*"; return 1; }
    done
  done
}

# Saves the menu's picture as menu-now.rgb.
e2e_menu_picture() { import -window "$1" "rgb:$E2E_DIR/menu-now.rgb" 2>/dev/null; }

e2e_menu_steady() {
  e2e_menu_picture "$1" && cp "$E2E_DIR/menu-now.rgb" "$E2E_DIR/menu-before.rgb" &&
    e2e_menu_picture "$1" && cmp -s "$E2E_DIR/menu-before.rgb" "$E2E_DIR/menu-now.rgb"
}

e2e_menu_differs() { e2e_menu_picture "$1" && ! cmp -s "$E2E_DIR/menu-last.rgb" "$E2E_DIR/menu-now.rgb"; }

e2e_settle() {
  local last="" now
  for _ in $(seq 1 50); do
    now=$(e2e_geometry "$1" 2>/dev/null)
    [ -n "$now" ] && [ "$now" = "$last" ] && return 0
    last=$now
    sleep 0.2
  done
  return 1
}

e2e_click() { xdotool mousemove "$1" "$2" click 1; }

e2e_grey_at() { convert "$1" -format "%[fx:int(255*p{$2,$3}.r+0.5)]" info:; }

e2e_grey_now() {
  import -window root "$E2E_DIR/hover.png"
  [ "$(e2e_grey_at "$E2E_DIR/hover.png" "$1" "$2")" = "$3" ]
}

e2e_not_raised() { ! e2e_grey_now "$1" "$2" 224; }

# The panel has taken the pointer once the zone under it is drawn raised. A frame left from
# before proves nothing, so the pointer first rests on the open panel's gap between the slot
# columns, where no zone is, until that frame is gone.
e2e_hover() {
  xdotool mousemove 40 190
  e2e_until 5 e2e_not_raised "$3" "$4" || return 1
  xdotool mousemove "$1" "$2"
  e2e_until 5 e2e_grey_now "$3" "$4" 224
}

e2e_panel_open() {
  local panel
  panel=$(e2e_find_window 77 239) || return 1
  [ "$(e2e_geometry "$panel" | cut -d' ' -f1)" = 0 ]
}

e2e_touch_tab() {
  xdotool mousemove 1 120
  xdotool mousemove 0 121
}

e2e_open_panel() {
  e2e_touch_tab
  e2e_until 10 e2e_panel_open || e2e_fail "the panel did not open from its tab"
}

# A new drag starts only once the panel is done with the last drop: while it still
# runs that drop (a question up, a file being deleted) it takes no other.
e2e_start_drag_source() {
  e2e_drop_done || e2e_fail "the last drop was still being handled"
  e2e_end_drag_source
  wine "$E2E_BIN/drag_source.exe" 400 300 "$@" >>"$E2E_DIR/wine.log" 2>&1 </dev/null &
  E2E_DRAG_PID=$!
  e2e_wait_title DragSource 20 >/dev/null || { e2e_fail "the drag source did not appear"; return 1; }
}

# Each step waits for the state it needs, as the drag source's title and the panel
# show it: the drag started, the panel opened at its tab, the point takes the files
# (as a copy, or a link where the source allows no copy), the key is seen held. Only
# then is the button released.
e2e_drop_on() {
  local x=$1 dy=$2 key=$3 panel top at
  shift 3
  panel=$(e2e_wait_window 77 239 10) || { e2e_fail "no panel to drop on"; return 1; }
  read -r _ top _ _ <<<"$(e2e_geometry "$panel")"
  e2e_start_drag_source "$@" || return 1
  xdotool mousemove 450 350 mousedown 1 mousemove 440 340
  e2e_wait_title 'DragSource: 440,340 none none' 20 >/dev/null || { e2e_drag_failed "the drag did not start"; return 1; }
  xdotool mousemove 1 $((top + 100))
  e2e_until 10 e2e_panel_open || { e2e_drag_failed "the panel did not open under the drag"; return 1; }
  at="$x,$((top + dy))"
  xdotool mousemove "$x" $((top + dy))
  e2e_wait_title "DragSource: $at (copy|link) none" 20 >/dev/null ||
    { e2e_drag_failed "the point $at did not take the files"; return 1; }
  if [ "$key" != none ]; then
    xdotool keydown "$key"
    E2E_HELD_KEY=$key
    e2e_wait_title "DragSource: $at copy $key" 20 >/dev/null || e2e_fail "the drag did not see $key held"
  fi
  xdotool mouseup 1
}

e2e_drop_on_archive() {
  local key=$1
  shift
  e2e_drop_on 57 48 "$key" "$@"
}

# A drag that did not get where it should is let go, so the next step starts clean.
e2e_drag_failed() {
  e2e_fail "$1 (the drag source shows: $(xdotool getwindowname "$(e2e_titled_like DragSource)" 2>/dev/null))"
  xdotool mouseup 1
  e2e_end_drag_source
}

e2e_titled_like() { xdotool search --onlyvisible --name "^$1" 2>/dev/null | head -n 1; }

# The key held over a drop stays down until the program showed the drop was taken.
e2e_release_key() {
  [ -n "${E2E_HELD_KEY:-}" ] || return 0
  xdotool keyup "$E2E_HELD_KEY"
  E2E_HELD_KEY=
}

e2e_drop_done() {
  e2e_release_key
  e2e_until "${1:-30}" e2e_drag_source_ended || return 1
  e2e_end_drag_source
}

e2e_drag_source_ended() { [ -z "${E2E_DRAG_PID:-}" ] || ! kill -0 "$E2E_DRAG_PID" 2>/dev/null; }

# The drag source ends by itself once its drop was handled; the end of a scenario ends it anyway.
e2e_end_drag_source() {
  e2e_release_key
  e2e_end_background E2E_DRAG_PID
}

e2e_fail() {
  echo "FAIL: $*"
  E2E_FAILURES=$((E2E_FAILURES + 1))
  import -window root "$E2E_DIR/failure-$E2E_FAILURES.png" 2>/dev/null
  # Which Windows programs ran then, and in what state: a start that shows nothing leaves no other trace.
  ps -eo pid,ppid,etimes,stat,wchan:24,args 2>/dev/null | grep -i -e '\.exe' -e wineserver | grep -v grep \
    >"$E2E_DIR/failure-$E2E_FAILURES-processes.txt"
}

e2e_expect_eq() {
  if [ "$2" = "$3" ]; then echo "ok: $1"; else e2e_fail "$1: expected [$2], got [$3]"; fi
}

e2e_end() {
  e2e_stop
  if [ "$E2E_FAILURES" -gt 0 ]; then
    echo "$E2E_NAME: $E2E_FAILURES failure(s); screenshots and logs in $E2E_DIR"
    exit 1
  fi
  echo "$E2E_NAME: passed"
  exit 0
}

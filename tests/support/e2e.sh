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
#   e2e_slot N TARGET ICONFILE ICONNO TEXT KIND   store a slot's five keys
#   e2e_texts FILE              what the screen shows, by window (window_texts.exe)
#   e2e_box [SECS]              print the X id of a message box of the program (titled Tarvolin)
#   e2e_answer_box KEY [SECS]   press KEY on that message box, as a user would
#   e2e_open_panel              move the pointer onto the tab, so the panel opens
#   e2e_drag "X Y" "X Y"...     press at the first point, move through the others, release
#   e2e_drop_on_archive KEY PATH...  drag Windows paths from drag_source.exe onto the panel's
#                               archive button, holding KEY (shift, ctrl or none) at the drop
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

e2e_stop() {
  e2e_end_drag_source
  [ -n "${E2E_PID:-}" ] || return 0
  kill "$E2E_PID" >/dev/null 2>&1
  wait "$E2E_PID" 2>/dev/null
  E2E_PID=
  # Any other program the scenario started ends with it.
  e2e_wine taskkill /f /im tarvolin.exe
  # A next start must not find this one's single-instance claim still held.
  for _ in $(seq 1 50); do pgrep -f 'tarvolin\.exe' >/dev/null || break; sleep 0.1; done
  sleep 0.3
}

e2e_geometry() {
  local x y w h
  eval "$(xwininfo -id "$1" | awk '/Absolute upper-left X/ {print "x=" $NF} /Absolute upper-left Y/ {print "y=" $NF}
                                  /Width:/ {print "w=" $NF} /Height:/ {print "h=" $NF}')"
  echo "$x $y $w $h"
}

# Mapped top-level windows of the given size.
e2e_find_window() {
  local w=$1 h=$2 id
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    set -- $(e2e_geometry "$id")
    [ "$3" = "$w" ] && [ "$4" = "$h" ] && { echo "$id"; return 0; }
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

e2e_settings() {
  local reg="$E2E_DIR/settings.reg"
  rm -f "$reg"
  e2e_wine reg export "$E2E_KEY\\data" "$(winepath -w "$reg")" /y
  if [ -f "$reg" ]; then
    iconv -f UTF-16 -t UTF-8 "$reg" | tr -d '\r' | sed -n 's/^"\([^"]*\)"="\(.*\)"$/\1=\2/p' | sed 's/\\\\/\\/g' >"$1"
  else
    : >"$1"
  fi
}

e2e_reg_clear() { e2e_wine reg delete "$E2E_KEY" /f; }

e2e_reg_set() { e2e_wine reg add "$E2E_KEY\\data" /v "$1" /t REG_SZ /d "$2" /f; }

e2e_shot() { import -window root "$E2E_DIR/$1.png"; }

e2e_slot() {
  e2e_reg_set "file_name$1" "$2"
  e2e_reg_set "icon_no$1" "$4"
  e2e_reg_set "help_Text$1" "$5"
  e2e_reg_set "loadIcon_Name$1" "$3"
  e2e_reg_set "kubetu$1" "$6"
}

e2e_texts() { e2e_wine "$E2E_BIN/window_texts.exe" "$(winepath -w "$1")"; }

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
  local box x y w h
  box=$(e2e_box "${2:-10}") || { e2e_fail "no message box to answer with $1"; return 1; }
  read -r x y w h <<<"$(e2e_geometry "$box")"
  xdotool mousemove $((x + w / 2)) $((y + h / 2))
  sleep 0.3
  xdotool key "$1"
  sleep 0.5
}

e2e_open_panel() {
  xdotool mousemove 1 120
  sleep 0.3
  xdotool mousemove 0 121
  sleep 0.3
}

e2e_drag() {
  xdotool mousemove $1
  sleep 0.3
  xdotool mousedown 1
  shift
  local point
  for point in "$@"; do
    xdotool mousemove $point
    sleep 0.15
  done
  sleep 0.3
  xdotool mouseup 1
}

e2e_drop_on_archive() {
  local key=$1 panel top point
  shift
  e2e_end_drag_source
  panel=$(e2e_find_window 77 239) || { e2e_fail "no panel to drop on"; return 1; }
  read -r _ top _ _ <<<"$(e2e_geometry "$panel")"
  wine "$E2E_BIN/drag_source.exe" 400 300 "$@" >>"$E2E_DIR/wine.log" 2>&1 </dev/null &
  E2E_DRAG_PID=$!
  e2e_wait_title DragSource 20 >/dev/null || { e2e_fail "the drag source did not appear"; return 1; }
  xdotool mousemove 450 350
  sleep 0.3
  xdotool mousedown 1
  for point in "440 340" "400 300" "300 250" "150 180" "40 $((top + 120))" "5 $((top + 110))" "1 $((top + 100))" \
    "30 $((top + 60))" "50 $((top + 50))" "57 $((top + 48))"; do
    xdotool mousemove $point
    sleep 0.15
  done
  [ "$key" = none ] || xdotool keydown "$key"
  sleep 0.3
  xdotool mouseup 1
  sleep 0.3
  [ "$key" = none ] || xdotool keyup "$key"
}

# The drag source stays until its drop was handled; the next drag or the end closes it.
e2e_end_drag_source() {
  [ -n "${E2E_DRAG_PID:-}" ] || return 0
  kill "$E2E_DRAG_PID" >/dev/null 2>&1
  wait "$E2E_DRAG_PID" 2>/dev/null
  E2E_DRAG_PID=
}

e2e_fail() {
  echo "FAIL: $*"
  E2E_FAILURES=$((E2E_FAILURES + 1))
  import -window root "$E2E_DIR/failure-$E2E_FAILURES.png" 2>/dev/null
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

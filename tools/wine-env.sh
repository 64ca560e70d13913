# Wine on a virtual display, as a Japanese Windows. Source this file, then:
#   wine_session_start DIR   starts Xvfb, makes a fresh Japanese prefix under DIR, exports
#                            DISPLAY, WINEPREFIX, LANG, WINEDEBUG and keeps a wineserver running
#   wine_session_stop        ends the wineserver and the display
# Wine's output is never piped: Wine's server would inherit the pipe and hang the reader.

# wine_start_display [DEPTH]: a 1024 x 768 virtual screen; exports DISPLAY and WINE_XVFB_PID.
# Xvfb picks the display number itself: it takes the first one whose lock file it can
# create, so two sessions starting at once never share one, and it writes the number
# once it takes connections. It never resets: an X server resets when its last client
# leaves (a check here, a program between two scenarios), and a program connecting
# meanwhile loses its connection and ends without a window.
wine_start_display() {
  local depth=${1:-24} number_file n=""
  number_file=$(mktemp)
  Xvfb -displayfd 3 -noreset -screen 0 "1024x768x$depth" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  WINE_XVFB_PID=$!
  for _ in $(seq 1 100); do
    n=$(head -n 1 "$number_file")
    [ -n "$n" ] || ! kill -0 "$WINE_XVFB_PID" 2>/dev/null && break
    sleep 0.1
  done
  rm -f "$number_file"
  [ -n "$n" ] || { echo "Xvfb did not start" >&2; return 1; }
  export DISPLAY=":$n" WINE_XVFB_PID
  xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not answer on $DISPLAY" >&2; return 1; }
  xset r off >/dev/null 2>&1 || true
}

# wine_make_prefix DIR: a fresh prefix made under the Japanese locale, its windows unmanaged.
wine_make_prefix() {
  export WINEPREFIX="$1/prefix" WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8 WINEDLLOVERRIDES="mscoree,mshtml="
  rm -rf "$WINEPREFIX"
  mkdir -p "$1"
  wineboot -i >"$1/wineboot.log" 2>&1 </dev/null || return 1
  wineserver -w
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >"$1/reg.log" 2>&1 </dev/null
  wineserver -w
}

wine_session_start() {
  local dir=$1
  mkdir -p "$dir"
  if [ -z "${DISPLAY:-}" ] || [ -n "${CI:-}" ] || [ -n "${TARVOLIN_OWN_DISPLAY:-}" ]; then
    wine_start_display 24 || return 1
  fi
  wine_make_prefix "$dir" || return 1
  # A lasting server: short Wine processes then start fast and none of them owns it.
  wineserver -p >/dev/null 2>&1 </dev/null
  export TARVOLIN_WINE_DIR="$dir"
}

wine_session_stop() {
  wineserver -k >/dev/null 2>&1 || true
  [ -n "${WINE_XVFB_PID:-}" ] && kill "$WINE_XVFB_PID" >/dev/null 2>&1
  unset WINE_XVFB_PID
  return 0
}

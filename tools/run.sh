#!/usr/bin/env bash
# Installs what is missing, builds, and starts the launcher.
# On Linux it runs under Wine in a Japanese prefix under build/wine/run. With no
# display (or TARVOLIN_OWN_DISPLAY=1) it starts a virtual one, opens the panel,
# saves a screenshot under build/ and ends the launcher again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

case "$(uname -s)" in
  MINGW*|MSYS*|CYGWIN*)
    cmake -S . -B build/windows-native -G "Ninja" -DCMAKE_BUILD_TYPE=Release
    cmake --build build/windows-native
    exec build/windows-native/bin/tarvolin.exe
    ;;
esac

bash tools/install-deps.sh
cmake --preset windows >/dev/null
cmake --build --preset windows >/dev/null
exe="$root/build/windows/bin/tarvolin.exe"
dir="$root/build/wine/run"

# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
export WINEPREFIX="$dir/prefix" WINEDEBUG=-all LANG=ja_JP.UTF-8 LC_ALL=ja_JP.UTF-8

if [ -n "${DISPLAY:-}" ] && [ -z "${TARVOLIN_OWN_DISPLAY:-}" ]; then
  [ -d "$WINEPREFIX" ] || wine_make_prefix "$dir"
  echo "starting $exe under Wine on $DISPLAY"
  exec wine "$exe" >"$dir/wine.log" 2>&1 </dev/null
fi

wine_start_display 24
trap wine_session_stop EXIT
[ -d "$WINEPREFIX" ] || wine_make_prefix "$dir"
wine "$exe" >"$dir/wine.log" 2>&1 </dev/null &
launcher=$!
# The panel sits closed at the left edge once the start logo is gone.
for _ in $(seq 1 100); do
  xdotool search --name '^Tarvolin$' >/dev/null 2>&1 && break
  sleep 0.1
done
sleep 2.5
xdotool mousemove 1 60
sleep 0.5
xdotool mousemove 30 80
sleep 0.3
shot="$root/build/tarvolin-screenshot.png"
import -window root "$shot"
kill "$launcher" 2>/dev/null || true
wineserver -k >/dev/null 2>&1 || true
echo "The launcher ran on a virtual display; screenshot of the open panel: $shot"

#!/usr/bin/env bash
# Times filling the icon strip from shell32.dll (every icon, as the register
# dialog does for a folder) under Wine; the goal is under a quarter of a second.
#   bench/icon_strip.sh [runs]     (default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows --target icon_strip_bench >/dev/null
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
export TARVOLIN_OWN_DISPLAY=1
wine_session_start "$root/build/wine/bench" >/dev/null 2>&1
trap wine_session_stop EXIT
out="$root/build/wine/bench/icon-strip.txt"
wine "$root/build/windows/bin/icon_strip_bench.exe" "$(winepath -w "$out")" "$runs" >/dev/null 2>&1 </dev/null
sort -n "$out" | awk '{ t[NR] = $1 } END {
  median = (NR % 2) ? t[(NR + 1) / 2] : (t[NR / 2] + t[NR / 2 + 1]) / 2
  printf "icon strip from shell32.dll: %d fills, min %.1f ms, median %.1f ms, max %.1f ms (goal: under 250 ms)\n", NR, t[1], median, t[NR]
}'

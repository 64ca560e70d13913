#!/usr/bin/env bash
# Start-up of the launcher against a bare Win32 window of the panel's size and place, under
# the same Wine on a virtual display: time from process start until the X server maps the
# window, the process's peak and resident memory once it has settled, and for the launcher
# the first open from its tab. The two programs take turns; medians over the runs.
# The start logo is switched off: it holds the start for two seconds by design.
#   bench/launcher.sh [runs]     (default 15)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-15}
cd "$root"
cmake --preset windows >/dev/null
cmake --build --preset windows --target tarvolin bare_window_bench >/dev/null
work="$root/build/wine/bench-launcher"
mkdir -p "$work"
probe="$work/launcher_probe"
cc -std=c11 -O2 -Wall -Wextra -Werror -o "$probe" bench/launcher_probe.c -lX11
# shellcheck source=tools/wine-env.sh
source tools/wine-env.sh
export TARVOLIN_OWN_DISPLAY=1
wine_session_start "$work" >"$work/session.log" 2>&1 || {
  echo "no Wine session: $(cat "$work/session.log")" >&2
  exit 1
}
trap wine_session_stop EXIT
# Ten registered slots, as a user's panel holds them: five programs and five folders with
# icons from shell32.dll. No start logo.
slot_values() {
  local n=0 program icon
  echo '"logo_check"="False"'
  for program in notepad.exe regedit.exe system32/winecfg.exe system32/cmd.exe system32/taskmgr.exe; do
    n=$((n + 1))
    program="C:/windows/$program"
    printf '"file_name%d"="%s"\n"loadIcon_Name%d"="%s"\n"icon_no%d"="0"\n"help_Text%d"="%s"\n"kubetu%d"="1"\n' \
      "$n" "$program" "$n" "$program" "$n" "$n" "${program##*/}" "$n"
  done
  for icon in 3 4 8 15 16; do
    n=$((n + 1))
    printf '"file_name%d"="C:/windows"\n"loadIcon_Name%d"="C:/windows/system32/shell32.dll"\n' "$n" "$n"
    printf '"icon_no%d"="%d"\n"help_Text%d"="folder %d"\n"kubetu%d"="2"\n' "$n" "$icon" "$n" "$n" "$n"
  done
}
{
  printf 'REGEDIT4\n\n[HKEY_CURRENT_USER\\Software\\VB and VBA Program Settings\\tarvolin\\data]\n'
  slot_values | sed 's|/|\\\\|g'
} >"$work/slots.reg"
wine regedit /S "$(winepath -w "$work/slots.reg")" >"$work/reg.log" 2>&1 </dev/null
bin="$root/build/windows/bin"

# probe OUT OPEN PROGRAM [ARGS]: one start, its figures appended to OUT.
probe() {
  local out=$1 open=$2
  shift 2
  "$probe" 77 239 "$open" wine "$@" >>"$out" 2>"$work/probe.err" </dev/null || {
    echo "no window from $*: $(cat "$work/probe.err")" >&2
    exit 1
  }
}

# A first start of each, not counted: it writes the launcher's first settings and shows the place.
rm -f "$work"/*.txt
probe "$work/warm.txt" 1 "$bin/tarvolin.exe"
read -r _ x y _ <"$work/warm.txt"
probe "$work/warm.txt" 0 "$bin/bare_window_bench.exe" "$x" "$y"
for _ in $(seq 1 "$runs"); do
  probe "$work/launcher.txt" 1 "$bin/tarvolin.exe"
  probe "$work/bare.txt" 0 "$bin/bare_window_bench.exe" "$x" "$y"
done

# median FILE COLUMN
median() {
  sort -n <(cut -d' ' -f"$2" "$1") | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
l_map=$(median "$work/launcher.txt" 1) b_map=$(median "$work/bare.txt" 1)
l_peak=$(median "$work/launcher.txt" 4) b_peak=$(median "$work/bare.txt" 4)
l_rss=$(median "$work/launcher.txt" 5) b_rss=$(median "$work/bare.txt" 5)
l_open=$(median "$work/launcher.txt" 6)
l_cpu=$(median "$work/launcher.txt" 7) b_cpu=$(median "$work/bare.txt" 7)
l_open_peak=$(median "$work/launcher.txt" 8)
# Each launcher run against the bare run that followed it: a drift of the machine's speed
# touches both sides of a pair alike.
paste -d' ' <(cut -d' ' -f1 "$work/launcher.txt") <(cut -d' ' -f1 "$work/bare.txt") | awk '{ print $1 / $2 }' \
  >"$work/pairs.txt"
pair_ratio=$(median "$work/pairs.txt" 1)
awk -v runs="$runs" -v lm="$l_map" -v bm="$b_map" -v lp="$l_peak" -v bp="$b_peak" -v lr="$l_rss" -v br="$b_rss" \
  -v lo="$l_open" -v lc="$l_cpu" -v bc="$b_cpu" -v lop="$l_open_peak" -v pr="$pair_ratio" -v place="$x,$y" \
  -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
  printf "%d runs each, taking turns, panel place %s, load average %s; medians\n", runs, place, load
  printf "process start to window mapped: launcher %.0f ms, bare window %.0f ms, ratio %.2f, of pairs %.2f (goal: at most 1.2)\n", lm, bm, lm / bm, pr
  printf "processor time until mapped: launcher %.0f ms, bare window %.0f ms, ratio %.2f\n", lc, bc, lc / bc
  printf "peak memory: launcher %.1f MiB, bare window %.1f MiB, ratio %.2f\n", lp / 1024, bp / 1024, lp / bp
  printf "resident once settled: launcher %.1f MiB, bare window %.1f MiB\n", lr / 1024, br / 1024
  printf "first open of the launcher from its tab: %.0f ms, peak memory after it %.1f MiB\n", lo, lop / 1024
}'

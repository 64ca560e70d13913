#!/usr/bin/env bash
# Times `tarvolin-extract -p` against lhasa, bsdtar and 7z on -lh5-, -lh6- and
# -lh7- archives of text, programs and incompressible data, all in one run.
# Prints each tool's median rate and the ratio of the fastest peer's median time
# to ours (above 1: ours is faster).
#   bench/lzh.sh [runs]     (default 5 runs per tool and archive)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
runs=${1:-5}
work=${BENCH_WORK:-$root/build/bench-lzh}
size_mb=${BENCH_SIZE_MB:-24}
mkdir -p "$work"

for tool in jlha lha bsdtar 7z python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/install-deps.sh" >&2; exit 1; }
done

cmake --preset bench >/dev/null
cmake --build --preset bench --target tarvolin-extract -- -j2 >/dev/null
ours="$root/build/bench/bin/tarvolin-extract"

# Concatenates the given files until the output holds $size_mb MB.
fill_from() {
  local out=$1; shift
  : >"$out"
  for f in "$@"; do
    [ -f "$f" ] && [ -r "$f" ] || continue
    cat "$f" >>"$out"
    [ "$(stat -c %s "$out")" -ge $((size_mb * 1024 * 1024)) ] && break
  done
  truncate -s $((size_mb * 1024 * 1024)) "$out"
}

make_data() {
  [ -s "$work/data/text" ] && return
  mkdir -p "$work/data"
  # Text: documentation and sources the system carries, repeated if short.
  mapfile -t texts < <(find /usr/share/doc /usr/share/common-licenses /usr/include -type f \
    \( -name '*.txt' -o -name '*.h' -o -name 'copyright' -o -name 'README*' -o -name '*.html' \) 2>/dev/null | sort)
  fill_from "$work/data/text" "${texts[@]}" "${texts[@]}" "${texts[@]}" "${texts[@]}"
  mapfile -t programs < <(find /usr/bin /usr/lib/x86_64-linux-gnu -maxdepth 1 -type f -size +20k 2>/dev/null | sort)
  fill_from "$work/data/programs" "${programs[@]}"
  head -c $((size_mb * 1024 * 1024)) /dev/urandom >"$work/data/random"
}

make_archives() {
  for data in text programs random; do
    for method in 5 6 7; do
      local archive="$work/${data}-lh${method}.lzh"
      [ -s "$archive" ] && continue
      (cd "$work/data" && jlha "a2o${method}q" "$archive" "$data" >/dev/null)
    done
  done
}

# Wall time in seconds of one run of the command, its output discarded; nan when it fails.
run_time() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; echo nan; return; }
  end=$(date +%s%N)
  echo "$((end - start))e-9"
}

make_data
make_archives

printf '%-18s %10s %10s %10s %10s %8s\n' archive ours lhasa bsdtar 7z ratio
for archive in "$work"/*-lh?.lzh; do
  name=$(basename "$archive" .lzh)
  # The tools take turns in every round, so that load from elsewhere falls on all of them alike.
  times=()
  for _ in $(seq "$runs"); do
    times+=("$(run_time "$ours" -p "$archive")" "$(run_time lha -pq "$archive")"
            "$(run_time bsdtar -xOf "$archive")" "$(run_time 7z x -so "$archive")")
  done
  python3 - "$name" "$size_mb" "${times[@]}" <<'PY'
import math, statistics, sys
name, size = sys.argv[1], float(sys.argv[2])
times = [float(x) for x in sys.argv[3:]]
ours, *peers = (statistics.median(times[tool::4]) for tool in range(4))
rate = lambda t: f"{size / t:7.1f}MB/s" if not math.isnan(t) and t > 0 else "   failed"
valid = [p for p in peers if not math.isnan(p)]
ratio = min(valid) / ours if valid and not math.isnan(ours) else float("nan")
print(f"{name:<18} {rate(ours):>10} " + " ".join(f"{rate(p):>10}" for p in peers) + f" {ratio:7.2f}x")
PY
done

#!/usr/bin/env bash
# ZIP extraction speed: `tarvolin-extract -p` against Info-ZIP `unzip -p`,
# `bsdtar -xOf` and `7z x -so` on archives made by Info-ZIP zip from text,
# programs, incompressible data and many small files. The tools take turns
# within each round; the report gives median speeds and the ratios fastest peer / ours
# of the median wall and CPU times (above 1.0: ours is faster).
#   bench/zip.sh [rounds]    (default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
work=${BENCH_WORK:-$root/build/bench-zip}
size_mb=${BENCH_SIZE_MB:-32}
build=${BENCH_BUILD:-$root/build/bench}  # another build directory for tarvolin-extract

for tool in zip unzip bsdtar 7z python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/install-deps.sh" >&2; exit 1; }
done

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target tarvolin-extract -- -j2 >/dev/null
ours="$build/bin/tarvolin-extract"
limit=$((size_mb * 1024 * 1024))

# Copies files from the list on standard input into $1 until they hold $limit bytes.
collect() {
  local into=$1 total=0 n=0 f size
  mkdir -p "$into"
  while IFS= read -r f; do
    [ -f "$f" ] && [ -r "$f" ] || continue
    size=$(stat -c %s "$f")
    n=$((n + 1))
    cp "$f" "$into/$n-$(basename "$f")"
    total=$((total + size))
    [ "$total" -ge "$limit" ] && break
  done
}

make_inputs() {
  local data=$work/data
  [ -d "$data/small" ] && return
  mkdir -p "$data/text" "$data/random"
  find /usr/share/doc /usr/share/common-licenses /usr/include -type f \
    \( -name '*.txt' -o -name '*.h' -o -name 'copyright' -o -name 'README*' -o -name '*.html' \) 2>/dev/null |
    sort | xargs cat 2>/dev/null | head -c "$limit" >"$data/text/all.txt" || true  # head ends the pipe early
  find /usr/bin -maxdepth 1 -type f -size +8k | sort | collect "$data/programs"
  head -c "$limit" /dev/urandom >"$data/random/random.bin"
  mkdir -p "$data/small"
  (cd "$data/small" && split -b 3000 -a 4 "$data/text/all.txt" part-)
}

make_archives() {
  for set in text programs random small; do
    [ -s "$work/$set.zip" ] || (cd "$work/data/$set" && zip -q -r "$work/$set.zip" .)
  done
}

make_inputs
make_archives

python3 - "$rounds" "$ours" "$work" <<'PY'
import os, resource, statistics, subprocess, sys, time
rounds, ours, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]
tools = {
    "ours": lambda a: [ours, "-p", a],
    "unzip": lambda a: ["unzip", "-p", a],
    "bsdtar": lambda a: ["bsdtar", "-xOf", a],
    "7z": lambda a: ["7z", "x", "-so", a],
}

def timed(command):
    """Wall time and CPU time (user + system) of one run; NaN when it fails."""
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    result = subprocess.run(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    cpu = after.ru_utime - before.ru_utime + after.ru_stime - before.ru_stime
    return (wall, cpu) if result.returncode == 0 else (float("nan"), float("nan"))

# On a shared machine the wall time follows the load; the CPU ratio shows the work each tool does.
print(f"{'archive':<10} {'MB':>6} " + " ".join(f"{t:>13}" for t in tools) + f" {'ratio':>7} {'cpu ratio':>9}")
for name in ("text", "programs", "random", "small"):
    archive = os.path.join(work, name + ".zip")
    size = int(subprocess.run(["unzip", "-Zt", archive], capture_output=True, text=True).stdout.split()[2]) / 1e6
    walls = {t: [] for t in tools}
    cpus = {t: [] for t in tools}
    for _ in range(rounds):
        for tool, command in tools.items():
            wall, cpu = timed(command(archive))
            walls[tool].append(wall)
            cpus[tool].append(cpu)
    wall = {t: statistics.median(v) for t, v in walls.items()}
    cpu = {t: statistics.median(v) for t, v in cpus.items()}
    peer = lambda m: min(v for t, v in m.items() if t != "ours" and v == v)
    cells = " ".join(f"{size / m:8.1f} MB/s" for m in wall.values())
    print(f"{name:<10} {size:6.1f} {cells} {peer(wall) / wall['ours']:6.2f}x {peer(cpu) / cpu['ours']:8.2f}x", flush=True)
PY

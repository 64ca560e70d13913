#!/usr/bin/env bash
# Reading a ZIP that has no central directory, whose one stored member ends in an
# unsigned data descriptor: the reader must find the member's end by looking at
# every position once. Prints the median time of `tarvolin-extract -l` beside the
# median time of reading the same file with `cat`, and their ratio, in wall and
# in processor time.
#   bench/zip_no_directory.sh [size in MiB] [rounds]    (defaults 100 and 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
size_mb=${1:-100}
rounds=${2:-5}
work=${BENCH_WORK:-$root/build/bench-zip}
build=${BENCH_BUILD:-$root/build/bench}

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target tarvolin-extract -- -j2 >/dev/null
mkdir -p "$work"
archive=$work/no-directory-$size_mb.zip

python3 - "$archive" "$size_mb" <<'PY'
import os, random, struct, sys, zlib
path, size = sys.argv[1], int(sys.argv[2]) << 20
if os.path.exists(path) and os.path.getsize(path) > size:
    sys.exit(0)
data = random.Random(1).randbytes(size)
name = b"data.bin"
local = struct.pack("<IHHHHHIIIHH", 0x04034B50, 20, 8, 0, 0, 0, 0, 0, 0, len(name), 0) + name
descriptor = struct.pack("<III", zlib.crc32(data), size, size)
with open(path, "wb") as out:
    out.write(local + data + descriptor)
PY

python3 - "$rounds" "$build/bin/tarvolin-extract" "$archive" <<'PY'
import resource, statistics, subprocess, sys, time
rounds, ours, archive = int(sys.argv[1]), sys.argv[2], sys.argv[3]

# Wall time, and the processor time the command used: on a busy machine the
# wall time also counts the wait for a processor.
def timed(command):
    before = resource.getrusage(resource.RUSAGE_CHILDREN)
    start = time.perf_counter()
    subprocess.run(command, stdout=subprocess.DEVNULL, check=True)
    wall = time.perf_counter() - start
    after = resource.getrusage(resource.RUSAGE_CHILDREN)
    return wall, (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)

plain, listing = [], []
for _ in range(rounds):
    plain.append(timed(["cat", archive]))
    listing.append(timed([ours, "-l", archive]))
for index, what in ((0, "wall"), (1, "processor")):
    p = statistics.median(t[index] for t in plain)
    l = statistics.median(t[index] for t in listing)
    print(f"{what} time: plain read {p:.3f} s, listing without a central directory {l:.3f} s, ratio {l / p:.2f}")
PY

#!/usr/bin/env bash
# LZH extraction speed: `tarvolin-extract` against lhasa, bsdtar and 7z on
# -lh5-, -lh6- and -lh7- archives of text, programs and incompressible data
# and on many small files, into a fresh folder and printed to /dev/null.
# Ends with our peak memory on a 1 GiB archive. (On Debian `lha` is jlha, a
# Java program; it only packs the archives here.)
#   bench/lzh.sh [rounds]     (default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-5}
work=${BENCH_WORK:-$root/build/bench-lzh}
size_mb=${BENCH_SIZE_MB:-24}
huge_mb=${BENCH_HUGE_MB:-1024}
source "$root/bench/data.sh"

for tool in jlha lhasa bsdtar 7z python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/install-deps.sh" >&2; exit 1; }
done

cmake --preset bench >/dev/null
cmake --build --preset bench --target tarvolin-extract -- -j2 >/dev/null
ours="$root/build/bench/bin/tarvolin-extract"

# Packs every file of data set $1 with method $2 into $work/$1-lh$2.lzh.
pack() {
  local archive="$work/$1-lh$2.lzh"
  [ -s "$archive" ] || (cd "$work/data/$1" && find . -type f | sed 's|^\./||' | sort |
    xargs jlha "a2o$2q" "$archive.tmp" >/dev/null && mv "$archive.tmp" "$archive")
}

make_inputs "$work/data" "$size_mb"
archives=()
for data in text programs random; do
  for method in 5 6 7; do
    pack "$data" "$method"
    archives+=("$work/$data-lh$method.lzh")
  done
done
pack small 5
archives+=("$work/small-lh5.lzh")

python3 "$root/bench/compare.py" --rounds "$rounds" \
  --ours "$ours {archive} ." "$ours -p {archive}" \
  --peer lhasa "lhasa xq {archive}" "lhasa pq {archive}" \
  --peer bsdtar "bsdtar -xf {archive}" "bsdtar -xOf {archive}" \
  --peer 7z "7z x -y {archive}" "7z x -so {archive}" \
  "${archives[@]}"

# Ratio: our time on one thread over ours on every core (members this large print one at a time).
echo "three members on every core against one thread:"
# At least 11 rounds: a ratio of two short runs swings by a fifth between runs of 5 on this machine.
three_rounds=$((rounds > 11 ? rounds : 11))
make_three "$work/data"
pack three 5
python3 "$root/bench/compare.py" --rounds "$three_rounds" --ours "$ours {archive} ." "$ours -p {archive}" \
  --peer one-thread "$ours --threads 1 {archive} ." "$ours --threads 1 -p {archive}" "$work/three-lh5.lzh"
# The most every core can give here: one member of the same text extracted on one thread,
# alone and one copy on each core at once.
python3 "$root/bench/cores_ceiling.py" "$three_rounds" "$work/text-lh5.lzh" "$ours" --threads 1 {archive} .

echo "peak memory on ${huge_mb} MiB:"
make_huge "$work/data" "$huge_mb"
pack huge 5
python3 "$root/bench/compare.py" --rounds 1 --ours "$ours {archive} ." "$ours -p {archive}" "$work/huge-lh5.lzh"

#!/usr/bin/env bash
# ZIP extraction speed: `tarvolin-extract` against Info-ZIP unzip, bsdtar and
# 7z on archives made by Info-ZIP zip from text, programs, incompressible data
# and many small files, into a fresh folder and printed to /dev/null. The
# ceiling column sets our printing speed against libdeflate inflating the
# same streams in memory (a harness built here; the products never link it),
# and the same harness then times our inflater alone beside libdeflate's.
# Ends with our peak memory on a 1 GiB archive.
#   bench/zip.sh [rounds]    (default 7)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
rounds=${1:-7}
work=${BENCH_WORK:-$root/build/bench-zip}
size_mb=${BENCH_SIZE_MB:-32}
huge_mb=${BENCH_HUGE_MB:-1024}
build=${BENCH_BUILD:-$root/build/bench}  # another build directory for tarvolin-extract
source "$root/bench/data.sh"

for tool in zip unzip bsdtar 7z python3; do
  command -v "$tool" >/dev/null || { echo "missing $tool: run tools/install-deps.sh" >&2; exit 1; }
done
[ -f /usr/include/libdeflate.h ] || { echo "missing libdeflate-dev: run tools/install-deps.sh" >&2; exit 1; }

cmake --preset bench -B "$build" >/dev/null
cmake --build "$build" --target tarvolin-extract inflate_ceiling -- -j2 >/dev/null
ours="$build/bin/tarvolin-extract"
ceiling="$build/bin/inflate_ceiling"
mkdir -p "$work"

pack() {
  [ -s "$work/$1.zip" ] || (cd "$work/data/$1" && zip -q -r "$work/$1.zip.tmp" . && mv "$work/$1.zip.tmp" "$work/$1.zip")
}

make_inputs "$work/data" "$size_mb"
archives=()
for set in text programs random small; do
  pack "$set"
  archives+=("$work/$set.zip")
done

python3 "$root/bench/compare.py" --rounds "$rounds" --ceiling "$ceiling {archive}" \
  --ours "$ours {archive} ." "$ours -p {archive}" \
  --peer unzip "unzip -q {archive}" "unzip -p {archive}" \
  --peer bsdtar "bsdtar -xf {archive}" "bsdtar -xOf {archive}" \
  --peer 7z "7z x -y {archive}" "7z x -so {archive}" \
  "${archives[@]}"

echo "the decoders alone, in memory, in turns: libdeflate MB/s wall cpu, ours wall cpu, ours over libdeflate wall cpu:"
for set in text programs small; do
  echo "$set.zip $("$ceiling" --ours "$work/$set.zip")"
done

# Ratio: the faster of ours on one thread (--threads 1: the CRC and the writes on the
# caller's thread too) and ours as by default but held to one core, over ours on every core.
# Printing decodes on one thread; only its CRC and writes go beside it.
echo "three members on every core against one thread and against one core:"
# At least 11 rounds: a ratio of two short runs swings by a fifth between runs of 5 on this machine.
three_rounds=$((rounds > 11 ? rounds : 11))
make_three "$work/data"
pack three
python3 "$root/bench/compare.py" --rounds "$three_rounds" --ours "$ours {archive} ." "$ours -p {archive}" \
  --peer one-thread "$ours --threads 1 {archive} ." "$ours --threads 1 -p {archive}" \
  --peer one-core "taskset -c 0 $ours {archive} ." "taskset -c 0 $ours -p {archive}" "$work/three.zip"
# The most every core can give here: one member of the same text extracted on one thread,
# alone and one copy on each core at once.
python3 "$root/bench/cores_ceiling.py" "$three_rounds" "$work/text.zip" "$ours" --threads 1 {archive} .

echo "peak memory on ${huge_mb} MiB:"
make_huge "$work/data" "$huge_mb"
pack huge
python3 "$root/bench/compare.py" --rounds 1 --ours "$ours {archive} ." "$ours -p {archive}" "$work/huge.zip"

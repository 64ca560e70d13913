#!/usr/bin/env bash
# fuzz/campaign.sh MINUTES: runs every fuzz target for MINUTES, two at a time
# (one per core), each with a corpus kept under build/fuzz/campaign/, and prints
# the executions and findings of each. Exit status 1 when anything was found.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:?usage: fuzz/campaign.sh MINUTES}
# shellcheck source=fuzz/targets.sh
source "$root/fuzz/targets.sh"
cmake --preset fuzz >/dev/null && cmake --build --preset fuzz >/dev/null || exit 2
work="$root/build/fuzz/campaign"

run_target() {
  local target=$1 dir="$work/$1"
  mkdir -p "$dir/corpus" "$dir/findings"
  mapfile -t seeds < <(fuzz_seeds "$root" "$target")
  "$root/build/fuzz/bin/$target" -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$dir/findings/" "$dir/corpus" "${seeds[@]}" >"$dir/log" 2>&1
}

running=0
for target in "${FUZZ_TARGETS[@]}"; do
  if ((running == 2)); then
    wait -n
    running=$((running - 1))
  fi
  run_target "$target" &
  running=$((running + 1))
done
wait

status=0
printf '%-28s %14s %8s %9s\n' target executions exec/s findings
for target in "${FUZZ_TARGETS[@]}"; do
  dir="$work/$target"
  executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$dir/log" | tail -n 1)
  speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$dir/log" | tail -n 1)
  findings=$(find "$dir/findings" -type f | wc -l)
  ((findings > 0)) && status=1
  printf '%-28s %14s %8s %9s\n' "$target" "${executions:-?}" "${speed:-?}" "$findings"
done
exit $status

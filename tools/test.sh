#!/usr/bin/env bash
# Installs what is missing, builds both presets and runs every test: native unit
# tests, Windows tests under Wine and the end-to-end scenarios. Ends with one line
# "N passed, N failed".
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

bash tools/install-deps.sh || { echo "0 passed, 1 failed"; exit 1; }

passed=0
failed=0
logs="$root/build/test-logs"
mkdir -p "$logs"

# Adds the counts of one ctest run (its log) to the totals; a run that did not
# get as far as its summary counts as one failure.
count_ctest() {
  local log=$1 line total fails
  line=$(grep -E '[0-9]+% tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$line" ]; then
    if grep -q 'No tests were found' "$log"; then return; fi
    failed=$((failed + 1)); return
  fi
  fails=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\1/' <<<"$line")
  total=$(sed -E 's/.* ([0-9]+) tests? failed out of ([0-9]+).*/\2/' <<<"$line")
  passed=$((passed + total - fails))
  failed=$((failed + fails))
}

step() { printf '\n== %s\n' "$*"; }

build_preset() {
  local preset=$1
  step "configure and build: $preset"
  if ! { cmake --preset "$preset" >"$logs/$preset-configure.log" 2>&1 &&
         cmake --build --preset "$preset" >"$logs/$preset-build.log" 2>&1; }; then
    tail -n 40 "$logs/$preset-configure.log" "$logs/$preset-build.log" 2>/dev/null
    echo "build of $preset failed"
    failed=$((failed + 1))
    return 1
  fi
}

if build_preset native; then
  step "native tests"
  ctest --preset native -j2 >"$logs/native-ctest.log" 2>&1
  grep -E 'Failed|\*\*\*|tests passed' "$logs/native-ctest.log" | tail -n 20
  count_ctest "$logs/native-ctest.log"
fi

# A short libFuzzer run over each fuzz target (about 40 s in all); fuzz/campaign.sh runs them longer.
if build_preset fuzz; then
  step "fuzzing each target briefly"
  # shellcheck source=fuzz/targets.sh
  source "$root/fuzz/targets.sh"
  for target in "${FUZZ_TARGETS[@]}"; do
    corpus="$root/build/fuzz/corpus-$target"
    mkdir -p "$corpus"
    mapfile -t seeds < <(fuzz_seeds "$root" "$target")
    if "$root/build/fuzz/bin/$target" -max_total_time=4 -timeout=10 -rss_limit_mb=2048 \
         -artifact_prefix="$corpus-" "$corpus" "${seeds[@]}" >"$logs/fuzz-$target.log" 2>&1; then
      echo "fuzz $target: no finding"
      passed=$((passed + 1))
    else
      tail -n 30 "$logs/fuzz-$target.log"
      echo "fuzz $target: FINDING (see $logs/fuzz-$target.log)"
      failed=$((failed + 1))
    fi
  done
fi

if build_preset windows; then
  step "Windows tests and end-to-end scenarios under Wine"
  # shellcheck source=tools/wine-env.sh
  source tools/wine-env.sh
  if wine_session_start "$root/build/wine/test" >"$logs/wine-setup.log" 2>&1; then
    ctest --preset windows >"$logs/windows-ctest.log" 2>&1
    grep -E 'Failed|\*\*\*|tests passed' "$logs/windows-ctest.log" | tail -n 20
    count_ctest "$logs/windows-ctest.log"
    wine_session_stop >/dev/null 2>&1
  else
    tail -n 30 "$logs/wine-setup.log"
    echo "Wine could not be set up"
    failed=$((failed + 1))
  fi
fi

echo
echo "logs: $logs"
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ] && [ "$passed" -gt 0 ]

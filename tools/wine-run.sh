#!/usr/bin/env bash
# Runs a Windows program under the Wine session of tools/wine-env.sh (ctest's emulator).
# Wine's output goes through a file, never a pipe, so no Wine process inherits ctest's pipe.
if [ -z "${WINEPREFIX:-}" ] || [ -z "${DISPLAY:-}" ]; then
  echo "no Wine session: run tools/test.sh, or source tools/wine-env.sh and wine_session_start DIR" >&2
  exit 2
fi
out=$(mktemp)
wine "$@" >"$out" 2>&1 </dev/null
rc=$?
cat "$out"
rm -f "$out"
exit $rc

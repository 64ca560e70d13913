#!/usr/bin/env bash
# The archive button: an archive chosen in the open-file dialog comes out into
# the default destination through our ZIP library.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../slots/register_e2e.sh"
e2e_begin archive_button "$1"

rm -rf "$WINEPREFIX/drive_c/arc" "$WINEPREFIX/drive_c/解凍 先"
mkdir -p "$WINEPREFIX/drive_c/arc"
python3 - "$WINEPREFIX/drive_c/arc/button.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("ボタン/中身.txt", "from the button\n")
PY

e2e_reg_clear
e2e_reg_set logo_check False
e2e_reg_set lzh_tofolder 'C:\解凍 先\'
e2e_reg_set lzh_makefolder 0
e2e_reg_set lzh_openfolder 0
e2e_start
panel=$(e2e_wait_window 77 239 20) || { e2e_fail "the panel did not appear"; e2e_end; }
e2e_open_panel
read -r _ top _ _ <<<"$(e2e_geometry "$panel")"
e2e_hover 57 $((top + 48)) 57 $((top + 32)) || e2e_fail "no raised frame over the archive button"
xdotool click 1
reg_choose_file 'C:\arc\button.zip'

out="$WINEPREFIX/drive_c/解凍 先/ボタン/中身.txt"
for _ in $(seq 1 100); do [ -f "$out" ] && break; sleep 0.1; done
e2e_expect_eq "member of the chosen archive" 'from the button' "$(cat "$out" 2>/dev/null)"
[ -f "$WINEPREFIX/drive_c/arc/button.zip" ] || e2e_fail "the archive was deleted without Shift"
e2e_end

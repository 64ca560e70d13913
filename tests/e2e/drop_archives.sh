#!/usr/bin/env bash
# A real drag and drop of an LZH archive, a ZIP archive and a text file onto the
# archive button: each archive comes out, through our libraries beside the
# program, into a folder named after it inside the default destination; the
# text file is skipped and nothing is deleted without Shift.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin drop_archives "$1"

drop="$WINEPREFIX/drive_c/ドロップ"
rm -rf "$drop" "$WINEPREFIX/drive_c/解凍 先"
mkdir -p "$drop/src/表"
printf 'LZH の中身\n' >"$drop/src/表/中.txt"
printf 'plain\n' >"$drop/src/plain.txt"
(cd "$drop/src" && LANG=C.UTF-8 jlha a2o7y "../書庫 一.lzh" 表 plain.txt >/dev/null 2>&1) || e2e_fail "jlha could not make the archive"
python3 - "$drop/b.zip" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    z.writestr("資料/ZIP の中身.txt", "ZIP content\n")
PY
printf 'memo\n' >"$drop/メモ.txt"

e2e_start_unpacking 'C:\解凍 先\'
e2e_drop_on_archive none 'C:\ドロップ\書庫 一.lzh' 'C:\ドロップ\b.zip' 'C:\ドロップ\メモ.txt'

out="$WINEPREFIX/drive_c/解凍 先"
for _ in $(seq 1 200); do [ -f "$out/b/資料/ZIP の中身.txt" ] && break; sleep 0.1; done
e2e_expect_eq "LZH member in a folder named 表" 'LZH の中身' "$(cat "$out/書庫 一/表/中.txt" 2>/dev/null)"
e2e_expect_eq "LZH second member" 'plain' "$(cat "$out/書庫 一/plain.txt" 2>/dev/null)"
e2e_expect_eq "ZIP member" 'ZIP content' "$(cat "$out/b/資料/ZIP の中身.txt" 2>/dev/null)"
[ -e "$out/メモ" ] && e2e_fail "a folder was made for the text file"
[ -f "$drop/書庫 一.lzh" ] && [ -f "$drop/b.zip" ] && [ -f "$drop/メモ.txt" ] || e2e_fail "a dropped file was deleted without Shift"
e2e_end

#!/usr/bin/env bash
# A real drag and drop of two files onto an application slot, answered Yes,
# starts the program once per file with the whole path.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin drop_files "$1"

folder="$WINEPREFIX/drive_c/テスト フォルダ"
mkdir -p "$folder" "$WINEPREFIX/drive_c/ドロップ"
cp "$E2E_BIN/recorder.exe" "$folder/recorder.exe"
: >"$WINEPREFIX/drive_c/ドロップ/書類 一.txt"
: >"$WINEPREFIX/drive_c/ドロップ/b.txt"
export TARVOLIN_RECORDER_LOG='C:\recorder.log'
log="$WINEPREFIX/drive_c/recorder.log"
rm -f "$log"

e2e_reg_clear
e2e_reg_set logo_check False
e2e_slot 1 'C:\テスト フォルダ\recorder.exe' 'C:\windows\system32\shell32.dll' 2 'レコーダー' 1
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

e2e_drop_on 22 70 none 'C:\ドロップ\書類 一.txt' 'C:\ドロップ\b.txt'   # slot 1
e2e_box >/dev/null || e2e_fail "no message box after the drop"
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|複数のファイルが選択されています。すべて開きますか？$' "$E2E_DIR/texts.txt" ||
  e2e_fail "no question for several files: $(cat "$E2E_DIR/texts.txt")"
e2e_answer_box Return
for _ in $(seq 1 200); do [ "$(wc -l <"$log" 2>/dev/null)" = 2 ] && break; sleep 0.1; done
# The two programs run side by side: either may record itself first.
recorded=$(tr -d '\r' <"$log" | sort)
expected=$(printf '%s\n' '"C:\テスト フォルダ\recorder.exe" "C:\ドロップ\書類 一.txt"' \
  '"C:\テスト フォルダ\recorder.exe" C:\ドロップ\b.txt' | sort)
e2e_expect_eq "one start per file" "$expected" "$recorded"
e2e_end

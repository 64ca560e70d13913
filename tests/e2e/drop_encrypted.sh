#!/usr/bin/env bash
# A password-protected ZIP dropped on the archive button: our ZIP library asks
# for the password in its own dialog. A wrong password is refused in the dialog
# ("パスワードが違います。") and writes nothing; the right one, typed again, brings
# out exactly the member's content, and the archive stays where it was.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin drop_encrypted "$1"

drop="$WINEPREFIX/drive_c/暗号"
out="$WINEPREFIX/drive_c/解凍 先"
rm -rf "$drop" "$out"
mkdir -p "$drop/src"
printf '秘密の中身\n2 行目\n' >"$drop/src/秘密.txt"
(cd "$drop/src" && zip -q -P secret42 ../locked.zip 秘密.txt) || e2e_fail "zip could not make the archive"

e2e_start_unpacking 'C:\解凍 先\'
e2e_drop_on_archive none 'C:\暗号\locked.zip'

# answer_password PASSWORD: types into the password dialog on the screen and presses Return.
answer_password() {
  local dialog
  dialog=$(e2e_wait_title 'パスワードの入力' 30) || { e2e_fail "no password dialog for $1"; return 1; }
  e2e_input "$dialog" type --delay 60 "$1" && xdotool key Return
}

answer_password wrong-one
e2e_until 20 e2e_showing 'パスワードが違います。' >/dev/null || e2e_fail "the wrong password was not refused in the dialog"
e2e_shot wrong-password
e2e_expect_eq "what the wrong password wrote" '' "$(ls -A "$out/locked" 2>/dev/null)"
answer_password secret42

e2e_drop_done || e2e_fail "the drop did not end"
e2e_expect_eq "the encrypted member" "$(printf '秘密の中身\n2 行目\n' | od -An -tx1)" \
  "$(od -An -tx1 <"$out/locked/秘密.txt" 2>/dev/null)"
e2e_expect_eq "what came out" '秘密.txt' "$(ls -A "$out/locked" 2>/dev/null)"
[ -f "$drop/locked.zip" ] || e2e_fail "the archive was deleted without Shift"
e2e_end

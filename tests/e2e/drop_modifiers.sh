#!/usr/bin/env bash
# Shift and Ctrl on the archive road, through the real program. With neither key
# the archive stays; with Shift it is unpacked and then goes to the recycle bin
# (lzh_killmode 0) or is removed for good (1), after the shell's confirmation;
# with Ctrl the folder browser asks for the destination first. A press on the
# archive button with Shift deletes the chosen archive the same way. Explorer,
# stood in for by the recorder, gets each archive's folder, in quotes when the
# folder holds a comma.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../slots/register_e2e.sh"
e2e_begin drop_modifiers "$1"

# The program beside a recorder named explorer.exe, which it finds before the system's.
app="$E2E_DIR/app"
mkdir -p "$app"
cp "$E2E_BIN"/{tarvolin.exe,unlha32.dll,unzip32.dll,drag_source.exe,window_texts.exe,instance_claim.exe} "$app/"
cp "$E2E_BIN/recorder.exe" "$app/explorer.exe"
E2E_BIN=$app
TARVOLIN_RECORDER_LOG=$(winepath -w "$E2E_DIR/explorer.log" 2>/dev/null)
export TARVOLIN_RECORDER_LOG
# Wine's recycle bin is the freedesktop trash of the session's user, which other runs
# share: the recycled archive has a name of this run's own and is removed afterwards.
trash="${XDG_DATA_HOME:-$HOME/.local/share}/Trash"
comma="a,b-$$"

drop="$WINEPREFIX/drive_c/modifiers"
out="$WINEPREFIX/drive_c/解凍先"
rm -rf "$drop" "$out"
mkdir -p "$drop"
for name in plain "$comma" ctrl gone button; do
  python3 - "$drop/$name.zip" "$name" <<'PY'
import sys, zipfile
with zipfile.ZipFile(sys.argv[1], "w") as z:
    z.writestr(sys.argv[2] + ".txt", sys.argv[2] + "\n")
PY
done

start_with_killmode() {
  e2e_stop
  e2e_reg_clear
  e2e_reg_set logo_check False
  e2e_reg_set lzh_tofolder 'C:\解凍先\'
  e2e_reg_set lzh_makefolder 1
  e2e_reg_set lzh_openfolder 1
  e2e_reg_set lzh_killmode "$1"
  e2e_start
  e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }
}

# unpacked NAME: NAME.zip came out into its own folder (waits up to 20 s).
unpacked() {
  for _ in $(seq 1 200); do [ -f "$out/$1/$1.txt" ] && return 0; sleep 0.1; done
  e2e_fail "$1.zip was not unpacked"
  return 1
}

confirm_delete() {
  local box
  box=$(e2e_wait_title 'ファイルの削除の確認' 20) || { e2e_fail "no confirmation before deleting $1"; return 1; }
  e2e_texts "$E2E_DIR/confirm-$1.txt"
  e2e_answer "$box" y
}

# The X id of the shown window whose texts include TEXT (UTF-8), found by its place.
window_showing() {
  local place left top right bottom id
  e2e_until 10 e2e_showing "$1" >/dev/null || return 1
  IFS=, read -r left top right bottom <<<"$(e2e_showing "$1")"
  for id in $(xdotool search --onlyvisible --name '.*' 2>/dev/null); do
    [ "$(e2e_geometry "$id")" = "$left $top $((right - left)) $((bottom - top))" ] && { echo "$id"; return 0; }
  done
  return 1
}

# explorer_started N: Explorer was started N times.
explorer_started() { [ "$(tr -d '\r' <"$E2E_DIR/explorer.log" 2>/dev/null | wc -l)" -ge "$1" ]; }

# gone NAME WHERE: NAME.zip left the drop folder; WHERE is "trash" or "nowhere".
gone() {
  for _ in $(seq 1 100); do [ -f "$drop/$1.zip" ] || break; sleep 0.1; done
  [ -f "$drop/$1.zip" ] && { e2e_fail "$1.zip was not deleted"; return 1; }
  if [ "$2" = trash ]; then
    [ -f "$trash/files/$1.zip" ] || e2e_fail "$1.zip is not in the recycle bin"
  else
    [ -e "$trash/files/$1.zip" ] && e2e_fail "$1.zip went to the recycle bin instead of away for good"
  fi
  return 0
}

start_with_killmode 0
e2e_drop_on_archive none 'C:\modifiers\plain.zip'
unpacked plain
[ -f "$drop/plain.zip" ] || e2e_fail "plain.zip was deleted without Shift"

e2e_drop_on_archive shift "C:\\modifiers\\$comma.zip"
unpacked "$comma"
confirm_delete "$comma.zip"
gone "$comma" trash
rm -f "$trash/files/$comma.zip" "$trash/info/$comma.zip.trashinfo"

# Ctrl: the folder browser asks first; cancelled, the default folder is offered and taken.
e2e_drop_on_archive ctrl 'C:\modifiers\ctrl.zip'
if browser=$(window_showing '解凍先ﾌｫﾙﾀﾞ'); then
  e2e_answer "$browser" Escape
  e2e_box >/dev/null || e2e_fail "no question for the default folder"
  e2e_texts "$E2E_DIR/question.txt"
  grep -q '規定のﾌｫﾙﾀﾞC:\\解凍先\\ に解凍しますよろしいですか？' "$E2E_DIR/question.txt" ||
    e2e_fail "the question does not offer the default folder: $(cat "$E2E_DIR/question.txt")"
  e2e_answer_box y
  unpacked ctrl
else
  e2e_fail "Ctrl did not open the folder browser"
fi
e2e_drop_done || e2e_fail "the Ctrl drop did not end"
[ -f "$drop/ctrl.zip" ] || e2e_fail "ctrl.zip was deleted without Shift"

e2e_until 10 explorer_started 3
e2e_expect_eq "Explorer's command lines" \
  "$(printf 'explorer.exe C:\\解凍先\\plain\\\nexplorer.exe "C:\\解凍先\\%s"\nexplorer.exe C:\\解凍先\\ctrl\\' "$comma")" \
  "$(tr -d '\r' <"$E2E_DIR/explorer.log" 2>/dev/null)"

start_with_killmode 1
e2e_drop_on_archive shift 'C:\modifiers\gone.zip'
unpacked gone
confirm_delete gone.zip
gone gone nowhere
e2e_drop_done || e2e_fail "the last Shift drop did not end"

e2e_open_panel
read -r _ top _ _ <<<"$(e2e_geometry "$(e2e_find_window 77 239)")"
e2e_hover 57 $((top + 48)) 57 $((top + 32)) || e2e_fail "no raised frame over the archive button"
xdotool keydown shift
xdotool click 1
xdotool keyup shift
reg_choose_file 'C:\modifiers\button.zip'
unpacked button
confirm_delete button.zip
gone button nowhere
e2e_end

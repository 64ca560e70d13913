#!/usr/bin/env bash
# Registering a file: a type without association is refused with its message and
# changes nothing; a type opened by a program takes that program's icons.
source "$(dirname "$0")/../support/e2e.sh"
source "$(dirname "$0")/../slots/register_e2e.sh"
e2e_begin register_document "$1"

e2e_reg_clear
e2e_reg_set logo_check False
program=$(winepath -w "$E2E_BIN/three_icons.exe")
mkdir -p "$WINEPREFIX/drive_c/reg-test"
touch "$WINEPREFIX/drive_c/reg-test/memo.qqzz" "$WINEPREFIX/drive_c/reg-test/plan.tvregtest"
e2e_wine reg add 'HKCR\.tvregtest' /ve /d TarvolinRegisterTest /f
e2e_wine reg add 'HKCR\TarvolinRegisterTest\shell\open\command' /ve /d "\"$program\" \"%1\"" /f
e2e_start
e2e_wait_window 77 239 20 >/dev/null || { e2e_fail "the panel did not appear"; e2e_end; }

reg_open_dialog 3 || { e2e_fail "no register dialog from the slot menu"; e2e_end; }
reg_click 254 24   # Option1(2), file
reg_click 328 52   # Command2
reg_choose_file 'C:\reg-test\memo.qqzz'
e2e_box >/dev/null || e2e_fail "no message for a file without an association"
e2e_texts "$E2E_DIR/texts.txt"
grep -q '|設定されたﾌｧｲﾙは、関連づけの設定されていません。 エクスプローラで、設定してから再度、登録してください。$' \
  "$E2E_DIR/texts.txt" || e2e_fail "no association message: $(cat "$E2E_DIR/texts.txt")"
e2e_answer_box Return
e2e_texts "$E2E_DIR/texts_after.txt"
grep -q '^window|TarvolinAddSoft|' "$E2E_DIR/texts_after.txt" || e2e_fail "the register dialog went with the message"
grep -q '|アイコンの設定$' "$E2E_DIR/texts_after.txt" && e2e_fail "the picker shows for a refused file"

reg_click 328 52
reg_choose_file 'C:\reg-test\plan.tvregtest'
e2e_shot dialog_document
reg_click 244 236  # OK
e2e_until 10 e2e_gone "$REG_DIALOG" || e2e_fail "the dialog is still open after OK"
e2e_settings "$E2E_DIR/settings.txt"
for pair in 'file_name3=C:\reg-test\plan.tvregtest' "icon_no3=0" "help_Text3=plan.tvreg" "loadIcon_Name3=$program" \
  "kubetu3=3"; do
  grep -qixF -- "$pair" "$E2E_DIR/settings.txt" || e2e_fail "the store lacks [$pair]: $(cat "$E2E_DIR/settings.txt")"
done
e2e_wine reg delete 'HKCR\.tvregtest' /f
e2e_wine reg delete 'HKCR\TarvolinRegisterTest' /f
e2e_end

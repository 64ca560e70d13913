# Helpers for the register dialog's end-to-end scenarios (sourced after support/e2e.sh):
#   reg_open_dialog N       right click on slot N, pick "登録・変更"; sets REG_DIALOG and the
#                           dialog's client origin REG_X REG_Y
#   reg_click X Y           a left click at a client position of the dialog, in pixels
#   reg_choose_file PATH    types PATH into the open-file dialog and confirms it; waits until
#                           the dialog has closed
#   reg_shows LINE          true when the screen's texts hold exactly this line
#   reg_mean FILE W H X Y   mean brightness (0 to 1) of an area of a screenshot
REG_TITLE='アプリケーションの登録・変更'
REG_BORDER=3  # the fixed single border, left, right and bottom

reg_open_dialog() {
  local row=$(( ($1 - 1) % 5 + 1 )) left=7
  [ "$1" -gt 5 ] && left=41
  e2e_open_panel
  e2e_hover $((left + 16)) $((20 + 34 * row + 30 + 16)) $((left + 16)) $((20 + 34 * row + 30)) ||
    e2e_fail "no raised frame over slot $1"
  e2e_pick_menu "$(e2e_menu 3)" Down Down Return
  REG_DIALOG=$(e2e_wait_title "$REG_TITLE" 10) || return 1
  e2e_settle "$REG_DIALOG"
  local x y w h
  read -r x y w h <<<"$(e2e_geometry "$REG_DIALOG")"
  REG_X=$((x + REG_BORDER))
  REG_Y=$((y + h - REG_BORDER - 255))
}

reg_click() { e2e_click $((REG_X + $1)) $((REG_Y + $2)); }

reg_choose_file() {
  local box x y w h
  box=$(e2e_wait_title 'ファイルの選択' 10) || { e2e_fail "no open-file dialog"; return 1; }
  e2e_input "$box" type --delay 40 "$1" || return 1
  e2e_until 10 reg_typed "$1" || { e2e_fail "the open-file dialog does not show [$1]"; return 1; }
  e2e_answer "$box" Return
}

# True when a control on the screen (the open-file dialog's name box) shows TEXT.
reg_typed() { e2e_texts "$E2E_DIR/typed.txt" && grep -qF -- "|$1" "$E2E_DIR/typed.txt"; }

reg_shows() { e2e_texts "$E2E_DIR/shows.txt" && grep -qxF -- "$1" "$E2E_DIR/shows.txt"; }

reg_mean() { convert "$1" -crop "$2x$3+$4+$5" +repage -colorspace Gray -format '%[fx:mean]' info:; }

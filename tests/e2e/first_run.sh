#!/usr/bin/env bash
# A first run on an empty store: the start logo shows, then the panel sits closed at
# the left edge, and the store holds exactly the version and the document folder.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin first_run "$1"

# Starts on an empty store and reads the screen's texts while the logo shows. The logo
# stays two seconds; on a busy machine starting the reader can take longer, so a start
# whose logo went first is ended and made again, at most three times.
first_start() {
  local try
  for try in 1 2 3; do
    [ "$try" = 1 ] || e2e_stop
    e2e_reg_clear
    e2e_start
    logo=$(e2e_wait_window 301 201 20) || return 1
    logo_place=$(e2e_geometry "$logo")
    e2e_texts "$E2E_DIR/logo_texts.txt"
    e2e_find_window 301 201 >/dev/null && return 0
  done
  return 2
}

first_start
case $? in
  1) e2e_fail "the start logo did not appear" ;;
  2) e2e_fail "the logo went before its texts were read, three starts in a row" ;;
  0)
    e2e_shot logo
    e2e_expect_eq "logo centred" "361 283 301 201" "$logo_place"
    # The panel is already on the screen while the logo shows, and the logo reads its version.
    grep -q '^  text|Static|Version\.3\.0$' "$E2E_DIR/logo_texts.txt" ||
      e2e_fail "the logo does not read Version.3.0: $(cat "$E2E_DIR/logo_texts.txt")"
    grep -q '^window|TarvolinPanel|' "$E2E_DIR/logo_texts.txt" ||
      e2e_fail "the panel is not shown beside the logo: $(cat "$E2E_DIR/logo_texts.txt")"
    ;;
esac

panel=$(e2e_wait_window 77 239 20) || e2e_fail "the panel did not appear"
if [ -n "${panel:-}" ]; then
  e2e_expect_eq "closed panel: x = -75, y = 20, 77 x 239" "-75 20 77 239" "$(e2e_geometry "$panel")"
fi
# The logo goes after its two seconds.
no_logo() { ! e2e_find_window 301 201 >/dev/null; }
e2e_until 10 no_logo || e2e_fail "the start logo is still shown"

e2e_settings "$E2E_DIR/settings.txt"
e2e_expect_eq "stored keys" "docfolder launcherversion" "$(cut -d= -f1 "$E2E_DIR/settings.txt" | sort | tr '\n' ' ' | sed 's/ $//')"
e2e_expect_eq "launcherversion" "3.0" "$(sed -n 's/^launcherversion=//p' "$E2E_DIR/settings.txt")"
# The document folder is the shell's "Personal" value exactly as the registry holds it.
shell_folders='HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\User Shell Folders'
wine reg query "$shell_folders" /v Personal >"$E2E_DIR/shell_folders.raw" 2>&1 </dev/null
iconv -f CP932 -t UTF-8 "$E2E_DIR/shell_folders.raw" | tr -d '\r' >"$E2E_DIR/shell_folders.txt"
personal=$(sed -n 's/^ *Personal  *REG_[A-Z_]*  *//p' "$E2E_DIR/shell_folders.txt" | tail -n 1)
docfolder=$(sed -n 's/^docfolder=//p' "$E2E_DIR/settings.txt")
[ -n "$personal" ] || e2e_fail "the prefix has no Personal shell folder to compare with"
e2e_expect_eq "docfolder is the shell's Personal value as stored" "$personal" "$docfolder"

# The pointer on the tab opens the panel.
e2e_open_panel
[ -n "${panel:-}" ] && e2e_expect_eq "open panel" "0 20 77 239" "$(e2e_geometry "$panel")"
e2e_shot open
e2e_end

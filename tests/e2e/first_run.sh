#!/usr/bin/env bash
# A first run on an empty store: the start logo shows, then the panel sits closed at
# the left edge, and the store holds exactly the version and the document folder.
source "$(dirname "$0")/../support/e2e.sh"
e2e_begin first_run "$1"

e2e_reg_clear
e2e_start

logo=$(e2e_wait_window 301 201 20) || e2e_fail "the start logo did not appear"
if [ -n "${logo:-}" ]; then
  e2e_shot logo
  e2e_expect_eq "logo centred" "361 283 301 201" "$(e2e_geometry "$logo")"
fi

panel=$(e2e_wait_window 77 239 20) || e2e_fail "the panel did not appear"
if [ -n "${panel:-}" ]; then
  e2e_expect_eq "closed panel: x = -75, y = 20, 77 x 239" "-75 20 77 239" "$(e2e_geometry "$panel")"
fi
# The logo goes after its two seconds.
sleep 2.5
e2e_find_window 301 201 >/dev/null && e2e_fail "the start logo is still shown"

e2e_settings "$E2E_DIR/settings.txt"
e2e_expect_eq "stored keys" "docfolder launcherversion" "$(cut -d= -f1 "$E2E_DIR/settings.txt" | sort | tr '\n' ' ' | sed 's/ $//')"
e2e_expect_eq "launcherversion" "3.0" "$(sed -n 's/^launcherversion=//p' "$E2E_DIR/settings.txt")"
docfolder=$(sed -n 's/^docfolder=//p' "$E2E_DIR/settings.txt")
[ -n "$docfolder" ] && [ "$docfolder" != "none" ] || e2e_fail "docfolder not resolved: [$docfolder]"

# The pointer on the tab opens the panel.
xdotool mousemove 1 100
sleep 0.5
xdotool mousemove 0 120
sleep 0.5
[ -n "${panel:-}" ] && e2e_expect_eq "open panel" "0 20 77 239" "$(e2e_geometry "$panel")"
e2e_shot open
e2e_end

#!/usr/bin/env bash
# Checks a built Windows binary: it imports system DLLs only; with --gui also that it
# is a GUI program carrying its manifest (asInvoker, common controls 6, DPI-unaware).
set -uo pipefail
binary=$1
gui=${2:-}
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
system_dlls=" kernel32.dll ntdll.dll user32.dll gdi32.dll advapi32.dll shell32.dll comdlg32.dll ole32.dll oleaut32.dll comctl32.dll msvcrt.dll shlwapi.dll uxtheme.dll version.dll ucrtbase.dll bcrypt.dll "

dump=$(x86_64-w64-mingw32-objdump -p "$binary") || { echo "FAIL: cannot read $binary"; exit 1; }
while read -r dll; do
  lower=$(tr 'A-Z' 'a-z' <<<"$dll")
  case "$system_dlls" in *" $lower "*) echo "ok: imports $dll" ;; *) fail "imports a non-system DLL: $dll" ;; esac
done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")

if [ "$gui" = "--gui" ]; then
  # The program starts with what a bare window loads; the shell, OLE, dialogs and common
  # controls are loaded when first used, after the panel is on the screen.
  while read -r dll; do
    case " kernel32.dll user32.dll gdi32.dll advapi32.dll msvcrt.dll " in
      *" $(tr 'A-Z' 'a-z' <<<"$dll") "*) ;;
      *) fail "the program imports $dll, which its start does not need" ;;
    esac
  done < <(sed -n 's/^\s*DLL Name: //p' <<<"$dump")
  grep -q 'Subsystem\s*0*2\s*(Windows GUI)' <<<"$dump" && echo "ok: GUI subsystem" || fail "not a GUI program"
  for mark in 'level="asInvoker"' 'Microsoft.Windows.Common-Controls' '<dpiAware xmlns="http://schemas.microsoft.com/SMI/2005/WindowsSettings">false' 'supportedOS Id="{8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a}"'; do
    grep -qaF "$mark" "$binary" && echo "ok: manifest holds $mark" || fail "manifest lacks $mark"
  done
fi
[ "$failures" -eq 0 ]

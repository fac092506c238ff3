#!/usr/bin/env bash
# The static half of the DLL-planting defence: the installer stub and the uninstaller import
# only KnownDLLs, which Windows maps from System32 whatever lies beside the program. Any other
# import would be looked up in the program's folder (a downloads folder) before main runs, where
# SetDefaultDllDirectories cannot help yet: such a DLL must be loaded at run time instead, as
# COMCTL32 is (src/runtime/CommonControls.h). (Wine has no real KnownDLLs, so this is checked
# here; tests/wine/dll-search.sh plants the others.)
# Usage: check-imports.sh OBJDUMP PROGRAM...
set -euo pipefail
objdump=$1
shift
# HKLM\SYSTEM\CurrentControlSet\Control\Session Manager\KnownDLLs of Windows 10 and 11, and ntdll.
known=" advapi32 clbcatq combase comdlg32 coml2 difxapi gdi32 gdiplus imagehlp imm32 kernel32 msctf
 msvcrt normaliz nsi ntdll ole32 oleaut32 psapi rpcrt4 sechost setupapi shcore shell32 shlwapi user32
 wldap32 ws2_32 "
status=0
for program in "$@"; do
    [ -f "$program" ] || { echo "FAIL: $program is missing" >&2; exit 1; }
    imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z' | sed 's/\.dll$//')
    [ -n "$imports" ] || { echo "FAIL: no import table read from $program" >&2; exit 1; }
    for dll in $imports; do
        case "$known" in *" $dll "* | *" $dll"$'\n'*) continue ;; esac
        echo "FAIL: $(basename "$program") imports $dll.dll, which Windows would look for beside it" >&2
        status=1
    done
done
[ "$status" = 0 ] && echo "PASS: only KnownDLLs are imported"
exit $status

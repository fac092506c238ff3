#!/usr/bin/env bash
# The DLL search of the installer and the uninstaller under wine. DLLs planted beside both
# programs in a downloads folder, under names of system DLLs they do not import, must never be
# loaded: not by a silent install or uninstall, not by the wizard or the uninstaller's window.
# Wine prefers its own builtin DLLs, so the planted names are set to "native first", as Windows
# would take a DLL it finds. Meanwhile a component whose own import lies in its install folder
# is registered and unregistered.
# Usage: dll-search.sh CLI SOURCE_DIR TEMPLATE_PREFIX FIXTURE_DIR [OBJDUMP]
set -euo pipefail

cli=$1
source_dir=$2
template=$3
fixtures=$4
objdump=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-wine-XXXXXX")
xvfb_pid=""
cleanup() {
    stop_prefix
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
[ -f "$fixtures/qbplanted.dll" ] || fail "no fixture DLLs in $fixtures"
: "$source_dir"

# System DLLs that Windows, COMCTL32, the shell or the security functions load by bare name, none
# of them imported by the programs (checked below): what a web page would leave in the downloads
# folder. Left out: DLLs that wine's own builtin DLLs import (version, shcore): wine resolves
# those beside the program before any of its code runs, where Windows' KnownDLLs, closed over
# their imports, take nothing from the program's folder.
planted="comctl32 uxtheme dwmapi cryptbase cryptsp ntmarta oleacc propsys profapi userenv winmm"
programs="$(dirname "$cli")/Setup.dll $(dirname "$cli")/Quil-UnInstall.exe"
if [ -n "$objdump" ]; then
    for program in $programs; do
        imports=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
        for name in $planted; do
            case " $(echo $imports) " in *" $name.dll "*)
                fail "$(basename "$program") imports $name.dll: under wine a planted one is taken for it" ;;
            esac
        done
    done
fi

# A product whose component imports a DLL of its own folder.
mkdir -p "$work/project/payload/bin"
cp "$fixtures/qbusesneighbour.dll" "$fixtures/qbneighbour.dll" "$work/project/payload/bin/"
"$cli" new Sample -o "$work/project/Sample.QBS" > /dev/null
python3 - "$work/project/Sample.QBS" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
for name, value in {"CompanyDesc": "Example Co", "Language": "409", "PathValue": "payload"}.items():
    at = next(i for i, line in enumerate(lines) if line.startswith("<%s>" % name))
    lines[at] = "<%s>%s</%s>" % (name, value, name)
task = next(i for i, line in enumerate(lines) if line.startswith('<Task ID="2405"'))
end = lines.index("</Task>", task)
lines[end:end] = ['<SubTask ID="10001" Type="GetValue">', "<File>[InstallDir]\\bin\\qbusesneighbour.dll/1</File>",
                  "</SubTask>"]
open(path, "wb").write("\r\n".join(lines).encode("ascii"))
PY
"$cli" build "$work/project/Sample.QBS" -o "$work/out" > "$work/build.txt" || fail "no build: $(cat "$work/build.txt")"

use_prefix_copy "$template" "$work/prefix"
drive_c="$work/prefix/drive_c"
downloads="$drive_c/users/Public/Downloads"
mkdir -p "$downloads"
cp "$work/out/Sample.exe" "$(dirname "$cli")/Quil-UnInstall.exe" "$downloads/"
for name in $planted; do cp "$fixtures/qbplanted.dll" "$downloads/$name.dll"; done
export WINEDLLOVERRIDES="$WINEDLLOVERRIDES;$(echo $planted | tr ' ' ',')=n,b"
no_planted_dll_loaded() {
    local loaded
    loaded=$(find "$downloads" -name '*.loaded' -printf '%f ' | sed 's/\.loaded//g')
    [ -z "$loaded" ] || fail "$1 loaded the planted $loaded"
}
neighbour_value() {
    wine reg query 'HKLM\Software\QuillbundleTest\Component' /v Neighbour 2>/dev/null | tr -d '\r' |
        awk '$1 == "Neighbour" { print $3 }'
}

run_wine 'C:\users\Public\Downloads\Sample.exe' /S '/D=C:\Sample' || fail "the silent install ended with $?"
no_planted_dll_loaded "the silent install"
[ "$(neighbour_value)" = 0x2a ] || fail "the component that imports its neighbour was not registered"

# The wizard and the uninstaller's window: each is up once its window shows; then it is ended.
if command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    sleep 1
    # Starts a program in the downloads folder and ends the prefix's programs once its window shows.
    show_window() {
        local class=$1 window=""
        shift
        wine "$@" > /dev/null 2>&1 &
        local pid=$!
        for _ in $(seq 1 90); do
            window=$(xdotool search --onlyvisible --class "$class" 2>/dev/null | head -1 || true)
            [ -n "$window" ] && break
            sleep 1
        done
        [ -n "$window" ] || fail "the window of $class did not appear"
        timeout 30 wineserver -k 2> /dev/null || true
        wait "$pid" || true
    }
    show_window sample.exe 'C:\users\Public\Downloads\Sample.exe'
    no_planted_dll_loaded "the wizard"
    show_window quil-uninstall.exe 'C:\users\Public\Downloads\Quil-UnInstall.exe' 'C:\Sample\Quil-Install-Sample.log'
    no_planted_dll_loaded "the uninstaller's window"
    [ -e "$drive_c/Sample/bin/qbneighbour.dll" ] || fail "the ended uninstaller removed files"
else
    echo "note: Xvfb or xdotool is missing, the windows are not tried"
fi

run_wine 'C:\users\Public\Downloads\Quil-UnInstall.exe' /S 'C:\Sample\Quil-Install-Sample.log' ||
    fail "the silent uninstall ended with $?"
no_planted_dll_loaded "the silent uninstall"
[ -z "$(neighbour_value)" ] || fail "the component that imports its neighbour was not unregistered"
[ ! -e "$drive_c/Sample" ] || fail "the uninstall left $(ls -A "$drive_c/Sample")"
echo "PASS: no planted DLL loaded; the component's neighbour was found"

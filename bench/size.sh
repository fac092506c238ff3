#!/usr/bin/env bash
# Installer size of a small program: one 10 KB file (incompressible bytes, the same on every
# run), built with quillbundle-cli (deflate and solid) and, where makensis is installed, with
# NSIS (zlib and LZMA; Unicode, amd64 target; with its uninstaller, as ours carries one). The
# installers carry the real stub and uninstaller, so their sizes are what a download of a small
# tool costs. Sizes in bytes.
#
# Usage: bench/size.sh [--file-bytes N] [--keep]
# Environment: QB_BUILD_DIR (default: <repo>/build) holds bin/quillbundle-cli, bin/Setup.dll and
# bin/Quil-UnInstall.exe; TMPDIR for the work folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${QB_BUILD_DIR:-$root/build}
cli=$build_dir/bin/quillbundle-cli
stub=$build_dir/bin/Setup.dll
uninstaller=$build_dir/bin/Quil-UnInstall.exe
file_bytes=10240
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --file-bytes) file_bytes=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,10p' "$0"; exit 0 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
for needed in "$cli" "$stub" "$uninstaller"; do
    [ -f "$needed" ] || { echo "no $needed: build the project first (or set QB_BUILD_DIR)" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-size-XXXXXX")
if [ "$keep" -eq 0 ]; then trap 'rm -rf "$work"' EXIT; else echo "work folder: $work"; fi

mkdir -p "$work/files"
python3 - "$work/files/tool.bin" "$file_bytes" <<'PY'
import random, sys
random.seed(10240)
open(sys.argv[1], "wb").write(bytes(random.getrandbits(8) for _ in range(int(sys.argv[2]))))
PY
"$cli" new Tool -o "$work/Tool.QBS" >/dev/null
python3 - "$work/Tool.QBS" "$work/files" <<'PY'
import sys
path, folder = sys.argv[1:3]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
values = {"CompanyDesc": "Tool", "Language": "409"}
done_path = False
for i, line in enumerate(lines):
    for field, value in values.items():
        if line == "<%s></%s>" % (field, field):
            lines[i] = "<%s>%s</%s>" % (field, value, field)
    if line == "<PathValue></PathValue>" and not done_path:
        lines[i] = "<PathValue>%s</PathValue>" % folder
        done_path = True
open(path, "wb").write("\r\n".join(lines).encode("utf-8"))
PY

row() { printf '%-28s %10s\n' "$1" "$2"; }
echo "one file of $file_bytes bytes"
row "what" "bytes"
row "Setup.dll" "$(stat -c %s "$stub")"
row "Quil-UnInstall.exe" "$(stat -c %s "$uninstaller")"
for method in deflate solid; do
    rm -rf "$work/out"
    "$cli" build "$work/Tool.QBS" -o "$work/out" --stub "$stub" --uninstaller "$uninstaller" \
        --method "$method" >"$work/build.log" 2>&1 || { cat "$work/build.log" >&2; exit 1; }
    row "quillbundle $method" "$(find "$work/out" -type f -printf '%s\n' | awk '{s+=$1} END {print s+0}')"
done
if command -v makensis >/dev/null 2>&1; then
    for compressor in zlib lzma; do
        cat > "$work/tool.nsi" <<NSI
Unicode true
Target amd64-unicode
SetCompressor $compressor
Name "Tool"
OutFile "$work/nsis.exe"
InstallDir "\$PROGRAMFILES64\\Tool"
RequestExecutionLevel user
Section
SetOutPath "\$INSTDIR"
File "$work/files/tool.bin"
WriteUninstaller "\$INSTDIR\\Uninstall.exe"
SectionEnd
Section Uninstall
Delete "\$INSTDIR\\tool.bin"
Delete "\$INSTDIR\\Uninstall.exe"
RMDir "\$INSTDIR"
SectionEnd
NSI
        makensis -V1 "$work/tool.nsi" >/dev/null
        row "makensis $compressor" "$(stat -c %s "$work/nsis.exe")"
    done
else
    echo "(makensis not installed: no comparison)"
fi

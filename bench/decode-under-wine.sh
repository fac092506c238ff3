#!/usr/bin/env bash
# Decoding speed of the installer runtime under wine: builds bench/decode-under-wine.cpp with
# mingw-w64 against the runtime's core library (made by the normal build in build/runtime) and
# decodes every packed file of each installer given, writing nothing.
# Usage: bench/decode-under-wine.sh INSTALLER.exe...
# Environment: QB_BUILD_DIR (default: <repo>/build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${QB_BUILD_DIR:-$root/build}
core=$build_dir/runtime/libqb_runtime_core.a
[ -f "$core" ] || { echo "no $core: build the project with mingw-w64 installed first" >&2; exit 1; }
[ $# -gt 0 ] || { sed -n '2,6p' "$0"; exit 2; }
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-decode-XXXXXX")
trap 'rm -rf "$work"' EXIT
x86_64-w64-mingw32-g++-posix -std=c++20 -O2 -municode -DUNICODE -D_UNICODE -DNOMINMAX -DWIN32_LEAN_AND_MEAN \
    -I"$root/src" "$root/bench/decode-under-wine.cpp" "$core" /usr/x86_64-w64-mingw32/lib/libz.a -static \
    -lole32 -lshell32 -ladvapi32 -luuid -lgdi32 -luser32 -o "$work/decode.exe"
export WINEPREFIX=$work/prefix WINEDEBUG=-all
wine cmd /c exit >/dev/null 2>&1 || true # the prefix is made before the clock
for installer in "$@"; do
    printf '%s: ' "$installer"
    wine "$work/decode.exe" "Z:$(cd "$(dirname "$installer")" && pwd)/$(basename "$installer")"
done
wineserver -k 2>/dev/null || true

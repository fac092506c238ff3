#!/usr/bin/env bash
# The installer file's loader under wine: it writes the runtime it carries into a private folder
# of the temporary folder and removes it again after a silent install, a cancelled wizard and a
# failure; the runtime's exit codes and standard error come through unchanged; a damaged carried
# runtime ends with exit code 3 and a message, not a crash; the uninstaller the loader carries is
# the one installed, and a damaged one stops the install before anything is written; a stub of the
# old kind (the runtime alone, given with --stub) still installs, with the uninstaller packed.
# Usage: loader.sh CLI TEMPLATE_PREFIX PACKED_RUNTIME RUNTIME UNINSTALLER
set -euo pipefail

cli=$1
template=$2
packed=$3
runtime=$4
uninstaller=$5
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
# Exit codes of the installer (docs/installer-runtime.md).
readonly EXIT_CANCELLED=1 EXIT_BAD_COMMAND_LINE=2 EXIT_PACKAGE_DAMAGED=3

mkdir -p "$work/project/payload"
head -c 10240 /dev/urandom > "$work/project/payload/tiny.bin"
"$cli" new Tiny -o "$work/project/Tiny.QBS" > /dev/null
python3 - "$work/project/Tiny.QBS" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
for name, value in {"CompanyDesc": "Example Co", "Language": "409", "PathValue": "payload"}.items():
    at = next(i for i, line in enumerate(lines) if line.startswith("<%s>" % name))
    lines[at] = "<%s>%s</%s>" % (name, value, name)
open(path, "wb").write("\r\n".join(lines).encode("ascii"))
PY
"$cli" build "$work/project/Tiny.QBS" -o "$work/out" > "$work/build.txt" || fail "no build: $(cat "$work/build.txt")"
"$cli" build "$work/project/Tiny.QBS" -o "$work/old" --stub "$runtime" > "$work/build-old.txt" ||
    fail "no build with the runtime as the stub: $(cat "$work/build-old.txt")"

# The loader's package names the uninstaller it carries; the runtime alone packs it.
"$cli" inspect "$work/out/Tiny.exe" | grep -q ' C .*Quil-UnInstall.exe' ||
    fail "the package does not name the carried uninstaller: $("$cli" inspect "$work/out/Tiny.exe")"
"$cli" inspect "$work/old/Tiny.exe" | grep -q ' U .*Quil-UnInstall.exe' ||
    fail "the old-style package does not pack the uninstaller"
"$cli" verify "$work/out/Tiny.exe" > /dev/null || fail "the package with the carried uninstaller does not verify"

use_prefix_copy "$template" "$work/prefix"
drive_c="$work/prefix/drive_c"
# The private folders of the loader and of the runtime, in any user's temporary folder.
private_folders() { find "$drive_c/users" -maxdepth 6 -type d -name 'Quillbundle-*' 2>/dev/null || true; }
no_private_folder() {
    local left
    left=$(private_folders)
    [ -z "$left" ] || fail "$1 left the private folder $left"
}

# A silent install: installed, and nothing left in the temporary folder.
run_wine "$work/out/Tiny.exe" /S '/D=C:\Tiny' 2> "$work/err.txt" || fail "the silent install ended with $?: $(cat "$work/err.txt")"
cmp "$work/project/payload/tiny.bin" "$drive_c/Tiny/tiny.bin" || fail "tiny.bin was not installed"
cmp "$uninstaller" "$drive_c/windows/Quil-UnInstall.exe" || fail "the carried uninstaller was not installed"
no_private_folder "the silent install"

# The runtime's exit codes and standard error come through: an unknown switch, /? in silent mode.
rc=0
run_wine "$work/out/Tiny.exe" /S /NOSUCHSWITCH 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_BAD_COMMAND_LINE" ] || fail "an unknown switch gave exit code $rc"
grep -q "/NOSUCHSWITCH" "$work/err.txt" || fail "the runtime's message did not reach standard error: $(cat "$work/err.txt")"
rc=0
run_wine "$work/out/Tiny.exe" /S '/?' 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "/? gave exit code $rc"
grep -q "VERYSILENT" "$work/err.txt" || fail "/? wrote no switch list to standard error: $(cat "$work/err.txt")"
no_private_folder "a run that ended with a failure"

# The loader's switch is only read where the loader writes it: malformed, it is a bad command line.
rc=0
run_wine "$work/old/Tiny.exe" '/QBLOADER=1:C:\Tiny.exe' /S 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_BAD_COMMAND_LINE" ] || fail "a malformed loader switch gave exit code $rc"

# The runtime alone as the stub, the way builds were made before the loader, still installs (here
# again into the product's folder, the file removed first).
rm "$drive_c/Tiny/tiny.bin"
run_wine "$work/old/Tiny.exe" /S '/D=C:\Tiny' 2> "$work/err.txt" || fail "the old-style stub's install ended with $?: $(cat "$work/err.txt")"
cmp "$work/project/payload/tiny.bin" "$drive_c/Tiny/tiny.bin" || fail "the old-style stub did not install tiny.bin"

# A damaged carried runtime: exit code 3 with the message on standard error, nothing left behind.
python3 - "$work/out/Tiny.exe" "$packed" "$work/Damaged.exe" <<'PY'
import sys
installer, packed, damaged = sys.argv[1:4]
data = bytearray(open(installer, "rb").read())
runtime = open(packed, "rb").read()
at = data.find(runtime)
assert at > 0 and data.find(runtime, at + 1) < 0, "the packed runtime is not in the installer once"
data[at + len(runtime) // 2] ^= 0x20
open(damaged, "wb").write(data)
PY
rc=0
run_wine "$work/Damaged.exe" /S '/D=C:\Damaged' 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_PACKAGE_DAMAGED" ] || fail "the damaged loader ended with $rc, not $EXIT_PACKAGE_DAMAGED"
grep -q "damaged or incomplete" "$work/err.txt" || fail "the damaged loader said nothing: $(cat "$work/err.txt")"
[ ! -e "$drive_c/Damaged" ] || fail "the damaged loader installed something"
no_private_folder "the damaged loader"

# A carried uninstaller that is not the one the loader's place names: the loader refuses it before
# the runtime runs, with exit code 3 and the message, and verify finds the stub no longer carries
# the package's uninstaller.
python3 - "$work/out/Tiny.exe" "$work/DamagedUninstaller.exe" <<'PY'
import sys
installer, damaged = sys.argv[1:3]
data = bytearray(open(installer, "rb").read())
mark = b"QbCarriedUnIns\x5a\xa5"
at = data.find(mark)
assert at > 0 and data.find(mark, at + 1) < 0, "the carried-uninstaller place is not in the installer once"
data[at + len(mark) + 4] ^= 0x01
open(damaged, "wb").write(data)
PY
rc=0
run_wine "$work/DamagedUninstaller.exe" /S '/D=C:\Damaged' 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_PACKAGE_DAMAGED" ] || fail "the damaged carried uninstaller ended with $rc, not $EXIT_PACKAGE_DAMAGED"
grep -q "damaged or incomplete" "$work/err.txt" || fail "the damaged carried uninstaller said nothing: $(cat "$work/err.txt")"
[ ! -e "$drive_c/Damaged" ] || fail "the damaged carried uninstaller installed something"
no_private_folder "the damaged carried uninstaller"
rc=0
"$cli" verify "$work/DamagedUninstaller.exe" > /dev/null 2> "$work/verify.txt" || rc=$?
[ "$rc" != 0 ] && grep -q "does not carry this uninstaller" "$work/verify.txt" ||
    fail "verify passed a stub that carries another uninstaller: $(cat "$work/verify.txt")"

# A wizard cancelled on its first page: exit code 1, the private folder gone.
if command -v Xvfb > /dev/null && command -v xdotool > /dev/null; then
    display=:$((90 + RANDOM % 400))
    Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
    xvfb_pid=$!
    export DISPLAY=$display
    sleep 1
    wine "$work/out/Tiny.exe" > "$work/wizard.txt" 2>&1 &
    wizard_pid=$!
    window=""
    for _ in $(seq 1 90); do
        window=$(xdotool search --onlyvisible --class "tiny.exe" 2>/dev/null | head -1 || true)
        [ -n "$window" ] && break
        sleep 1
    done
    [ -n "$window" ] || fail "the wizard's window did not appear"
    [ -n "$(private_folders)" ] || fail "no private folder while the wizard runs"
    box=""
    for _ in $(seq 1 50); do
        xdotool key --window "$window" Escape 2>/dev/null || true
        sleep 0.2
        box=$(xdotool search --onlyvisible --class "tiny.exe" 2>/dev/null | grep -vx "$window" | head -1 || true)
        [ -n "$box" ] && break
    done
    [ -n "$box" ] || fail "Cancel on the first page asked nothing"
    # No is the default: Tab moves to Yes.
    xdotool key --window "$box" Tab space 2>/dev/null
    rc=0
    timeout 120 tail --pid="$wizard_pid" -f /dev/null || fail "the wizard did not end after the cancel"
    wait "$wizard_pid" || rc=$?
    [ "$rc" = "$EXIT_CANCELLED" ] || fail "the cancelled wizard ended with $rc, not $EXIT_CANCELLED"
    no_private_folder "the cancelled wizard"
fi
echo "loader: silent install, exit codes, damaged runtime and uninstaller, old-style stub and cancelled wizard checked"

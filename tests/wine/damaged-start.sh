#!/usr/bin/env bash
# A package whose structure is damaged (a chunk header in a volume file) stops the installer at
# its start under wine: silently with exit code 3 before anything is written, and with a message
# box, not the wizard's first page, without /S. The message box of a Chinese user is kept as a
# picture in ARTEFACTS.
# Usage: damaged-start.sh CLI TEMPLATE_PREFIX ARTEFACTS
set -euo pipefail

cli=$1
template=$2
artefacts=$3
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
readonly EXIT_PACKAGE_DAMAGED=3 # docs/installer-runtime.md

mkdir -p "$work/project/payload"
head -c 3000000 /dev/urandom > "$work/project/payload/random.bin"
echo "text" > "$work/project/payload/a.txt"
"$cli" new Sample -o "$work/project/Sample.QBS" > /dev/null
python3 - "$work/project/Sample.QBS" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
for name, value in {"CompanyDesc": "Example Co", "Language": "804,409", "DiskSize": "1000000",
                    "PathValue": "payload"}.items():
    at = next(i for i, line in enumerate(lines) if line.startswith("<%s>" % name))
    lines[at] = "<%s>%s</%s>" % (name, value, name)
open(path, "wb").write("\r\n".join(lines).encode("ascii"))
PY
"$cli" build "$work/project/Sample.QBS" -o "$work/out" > "$work/build.txt" || fail "no build: $(cat "$work/build.txt")"
"$cli" inspect "$work/out/Sample.exe" --json > "$work/inspect.json"

# The signature of the second chunk header of random.bin, which lies in a volume file, is spoilt.
python3 - "$work/out" "$work/inspect.json" <<'PY'
import json, os, struct, sys
out, inspect = sys.argv[1:3]
events = [json.loads(line) for line in open(inspect) if line.startswith("{")]
package = next(e for e in events if e.get("event") == "package")
record = next(e for e in events if e.get("event") == "file" and e["target"].endswith("random.bin"))
data_end, volume_size = package["script_offset"], package["volume_size"]
def place(position):
    if position < data_end:
        return os.path.join(out, "Sample.exe"), position
    rest = position - data_end
    return os.path.join(out, "Setup%d.Cab" % (rest // volume_size + 2)), rest % volume_size
def read(position, count):
    return bytes(open(p, "rb").read()[o:o + 1][0] for p, o in (place(position + i) for i in range(count)))
payload = struct.unpack("<I", read(record["position"], 16)[8:12])[0]
second = record["position"] + 16 + payload
path, offset = place(second)
assert path.endswith(".Cab"), "the second chunk header is not in a volume file"
assert read(second, 2) == b"QC", "no chunk header where the first chunk ends"
with open(path, "r+b") as f:
    f.seek(offset); f.write(b"X")
PY

use_prefix_copy "$template" "$work/prefix"
drive_c="$work/prefix/drive_c"
rc=0
run_wine "$work/out/Sample.exe" /S '/LOG=C:\trace.txt' '/D=C:\Sample' 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_PACKAGE_DAMAGED" ] || fail "the damaged package gave exit code $rc: $(cat "$work/err.txt")"
grep -q "damaged chunk header" "$work/err.txt" || fail "the message does not say what is damaged: $(cat "$work/err.txt")"
[ ! -e "$drive_c/Sample" ] || fail "the damaged package made its folder"
[ ! -e "$drive_c/windows/Quil-UnInstall.exe" ] || fail "the damaged package left the uninstaller"
[ -f "$drive_c/trace.txt" ] || fail "/LOG wrote no trace"
tr -d '\r' < "$drive_c/trace.txt" | grep -q '^Install folder: ' && fail "the damaged package was planned: $(cat "$drive_c/trace.txt")"

if ! command -v Xvfb > /dev/null || ! command -v xdotool > /dev/null || ! command -v xwd > /dev/null; then
    echo "SKIP: Xvfb, xdotool or xwd is missing (scripts/setup): the wizard is not tried"
    exit 77
fi
display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp > /dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1
LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$work/out/Sample.exe" > /dev/null 2>&1 &
setup_pid=$!
window=""
for _ in $(seq 1 90); do
    window=$(xdotool search --onlyvisible --class sample.exe 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 1
done
[ -n "$window" ] || fail "no window appeared"
# The stub's message box, captioned from its built-in texts without the package's product name
# (the package is what is damaged), not the wizard ("Sample Setup", "Sample 安装程序").
caption=$(xdotool getwindowname "$window")
case "$caption" in *Sample*) fail "the wizard opened: $caption" ;; esac
mkdir -p "$artefacts"
sleep 1
xwd -silent -id "$window" | convert xwd:- "$artefacts/damaged-package-zh.png" 2> /dev/null || true
xdotool key --window "$window" Return 2> /dev/null
timeout 60 tail --pid="$setup_pid" -f /dev/null || fail "the stub did not end after its message"
rc=0
wait "$setup_pid" || rc=$?
[ "$rc" = "$EXIT_PACKAGE_DAMAGED" ] || fail "the wizard's run ended with $rc"
[ ! -e "$drive_c/Program Files/Sample" ] || fail "the wizard's run made the install folder"
echo "PASS: the damaged package stopped before its first page and before any write"

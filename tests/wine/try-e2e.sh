#!/usr/bin/env bash
# quillbundle-cli try under wine: a clean package passes; the same package with a file damaged
# after the install (the command's test hook) fails and names the file, in the report and as a
# file the uninstall left. The report's figures are checked against the payload and the kept prefix.
# Usage: try-e2e.sh SCENARIO CLI SOURCE_DIR CACHE_DIR
#   SCENARIO: clean, damaged
set -euo pipefail

scenario=$1
cli=$2
source_dir=$3
cache=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-try-XXXXXX")
prefix=""
cleanup() {
    if [ -n "$prefix" ] && [ -d "$prefix" ]; then
        WINEPREFIX="$prefix" timeout 30 wineserver -k 2>/dev/null || true
        rm -rf "$(dirname "$prefix")"
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# One template prefix for both scenarios, made by the first try that needs it.
export XDG_CACHE_HOME=$cache
"$cli" build "$source_dir/examples/Demo/Demo.QBS" -o "$work/out" > "$work/build.txt"
payload="$source_dir/examples/Demo/payload"

rc=0
case "$scenario" in
clean) "$cli" try "$work/out/Demo.exe" --keep --json > "$work/try.jsonl" 2> "$work/err.txt" || rc=$? ;;
damaged)
    QUILLBUNDLE_TRY_TEST_DAMAGE='C:\Program Files\Demo\docs\manual.txt' \
        "$cli" try "$work/out/Demo.exe" --keep --json > "$work/try.jsonl" 2> "$work/err.txt" || rc=$?
    ;;
*) fail "unknown scenario $scenario" ;;
esac
prefix=$(python3 -c '
import json, sys
for line in open(sys.argv[1]):
    e = json.loads(line)
    if e["event"] == "progress" and e["step"] == "keep":
        print(e["text"].split(" in ", 1)[1])
' "$work/try.jsonl")
[ -d "$prefix/drive_c" ] || fail "no kept prefix named: $(cat "$work/try.jsonl" "$work/err.txt")"

# The report against an independent reading: the payload's bytes and the kept prefix.
python3 - "$scenario" "$rc" "$work/try.jsonl" "$payload" "$prefix" <<'PY' || fail "the report does not match"
import json, os, sys, zlib
scenario, rc, path, payload, prefix = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4], sys.argv[5]
events = [json.loads(line) for line in open(path, encoding="utf-8")]
end = events[-1]
def fail(message):
    sys.exit(message + "\n" + "\n".join(json.dumps(e) for e in events))
if end["event"] != "end" or end["exit_code"] != rc:
    fail("the end event does not give the exit code %d" % rc)
def crc(path):
    data = open(path, "rb").read()
    return "%08X" % zlib.crc32(data), len(data)
def host(windows):
    assert windows.upper().startswith("C:\\")
    place = os.path.join(prefix, "drive_c")
    for part in windows[3:].split("\\"):
        names = {n.upper(): n for n in os.listdir(place)} if os.path.isdir(place) else {}
        place = os.path.join(place, names.get(part.upper(), part))
    return place
files = {e["target"]: e for e in events if e["event"] == "file"}
# Every payload file is expected with the CRC-32 and size of its bytes.
for folder, _, names in os.walk(payload):
    for name in names:
        relative = os.path.relpath(os.path.join(folder, name), payload).replace("/", "\\")
        record = files.get("[InstallDir]\\" + relative)
        if record is None:
            fail("the payload file %s is not in the report" % relative)
        want = crc(os.path.join(folder, name))
        if (record["expected_crc32"], record["expected_size"]) != want:
            fail("%s: expected %s, the payload has %s" % (relative, (record["expected_crc32"], record["expected_size"]), want))
leftovers = [e for e in events if e["event"] == "leftover"]
pending = [e["path"] for e in events if e["event"] == "pending" and e["kind"] != "value"]
if end["install_exit_code"] != 0:
    fail("the install ended with %s" % end["install_exit_code"])
if not [e for e in events if e["event"] == "uninstall_entry"]:
    fail("no uninstall entry reported")
# What waits for a restart is there, and only the uninstaller's own copy.
for path in pending:
    if not os.path.exists(host(path)) or not path.upper().endswith(".~QBDEL"):
        fail("pending %s is not the uninstaller's copy in the prefix" % path)
if scenario == "clean":
    if rc != 0 or end["outcome"] != "succeeded":
        fail("a clean package did not pass")
    if any(e["check"] != "identical" for e in files.values()) or end["files_identical"] != end["files_expected"]:
        fail("not every file is identical")
    if leftovers:
        fail("a clean uninstall left %s" % leftovers)
    if os.path.exists(host("C:\\Program Files\\Demo")):
        fail("the install folder is still in the prefix")
else:
    if rc != 1 or end["outcome"] != "failed":
        fail("a damaged file did not fail the run")
    damaged = [e for e in files.values() if e["check"] != "identical"]
    if [e["target"] for e in damaged] != ["[InstallDir]\\docs\\manual.txt"] or damaged[0]["check"] != "differs":
        fail("the damaged file is not the one named: %s" % damaged)
    left = [e["path"] for e in leftovers if e["kind"] == "file"]
    if left != ["C:\\Program Files\\Demo\\docs\\manual.txt"]:
        fail("the changed file is not reported as left: %s" % leftovers)
    # The report's figures are those of the file left in the prefix.
    found = crc(host(left[0]))
    if (damaged[0]["crc32"], damaged[0]["size"]) != found:
        fail("reported %s, the prefix holds %s" % ((damaged[0]["crc32"], damaged[0]["size"]), found))
    if found == (damaged[0]["expected_crc32"], damaged[0]["expected_size"]):
        fail("the file was not damaged")
    folders = sorted(e["path"] for e in leftovers if e["kind"] == "folder")
    if folders != ["C:\\Program Files\\Demo", "C:\\Program Files\\Demo\\docs"]:
        fail("the folders left are not the changed file's: %s" % folders)
PY
if [ "$scenario" = damaged ]; then
    # A run over its time limit stops the installer and fails.
    rc=0; "$cli" try "$work/out/Demo.exe" --timeout 1 > "$work/short.txt" 2>&1 || rc=$?
    [ "$rc" = 1 ] || fail "a run over its time limit ended with $rc: $(cat "$work/short.txt")"
    # An interrupt during the install ends with 130 and removes its prefix; the wine server of
    # another prefix (the kept one, started here) goes on.
    WINEPREFIX="$prefix" wineserver -p 300
    # A wine server works in a folder named after its prefix's device and inode.
    server="server-$(stat -c %D "$prefix")-$(printf %x "$(stat -c %i "$prefix")")"
    other=""
    for pid in $(pgrep wineserver); do
        case "$(readlink "/proc/$pid/cwd")" in */"$server") other=$pid ;; esac
    done
    [ -n "$other" ] || fail "no wine server of the kept prefix"
    "$cli" try "$work/out/Demo.exe" --json > "$work/cut.jsonl" 2> /dev/null &
    try_pid=$!
    for _ in $(seq 1 300); do
        grep -q '"step":"install"' "$work/cut.jsonl" 2>/dev/null && break
        sleep 0.2
    done
    kill -INT "$try_pid"
    rc=0; wait "$try_pid" || rc=$?
    [ "$rc" = 130 ] || fail "an interrupt ended try with $rc"
    tail -1 "$work/cut.jsonl" | grep -q '"outcome":"cancelled"' || fail "no cancelled end event"
    cut_prefix=$(grep -o '"prefix [^"]*' "$work/cut.jsonl" | head -1 | cut -c10-)
    [ -n "$cut_prefix" ] && [ ! -e "$cut_prefix" ] || fail "the interrupted run left its prefix $cut_prefix"
    kill -0 "$other" 2>/dev/null || fail "the interrupt ended the wine server of another prefix"
fi
echo "PASS: try $scenario"

#!/usr/bin/env bash
# quillbundle-cli try --wizard-screenshots on the example (English and Chinese), on the command's
# own display: one PNG per page and language, each a picture of the wizard, no two alike, each
# reported as an event; the walks' prefixes are gone afterwards and the run still passes. The
# template prefix (made by the tests before, or by this run) keeps every byte through runs that
# install and uninstall in its copies.
# Usage: try-screenshots.sh CLI SOURCE_DIR CACHE_DIR ARTEFACTS
set -euo pipefail

cli=$1
source_dir=$2
cache=$3
shots=$4
for tool in Xvfb xdotool import convert identify; do
    command -v "$tool" > /dev/null || { echo "SKIP: $tool is not installed (scripts/setup)"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-try-shots-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_CACHE_HOME=$cache
"$cli" build "$source_dir/examples/Demo/Demo.QBS" -o "$work/out" > "$work/build.txt"
# Every file's checksum and mode, every link's target.
template_state() {
    (cd "$1" && find . -type f -printf '%p %m ' -exec md5sum {} \; -o -type l -printf '%p -> %l\n' | LC_ALL=C sort)
}
template=$(ls -d "$cache"/quillbundle/wine-template-* 2> /dev/null | head -1 || true)
[ -z "$template" ] || template_state "$template" > "$work/template-before.txt"
rm -rf "$shots"
rc=0
env -u DISPLAY "$cli" try "$work/out/Demo.exe" --json --wizard-screenshots "$shots" \
    > "$work/try.jsonl" 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "try --wizard-screenshots ended with $rc: $(cat "$work/try.jsonl" "$work/err.txt")"

# The example shows these pages (its first finish page is off), in both languages it carries.
want=""
for language in en zh; do
    for page in 01-welcome 02-licence 03-readme 04-program-folder 05-install-path 06-progress 07-finish-two; do
        want="$want$language-$page.png "
    done
done
found=$(ls "$shots" | LC_ALL=C sort | tr '\n' ' ')
[ "$found" = "$want" ] || fail "the screenshots are not one per page and language: $found"

python3 - "$work/try.jsonl" "$shots" <<'PY' || fail "the screenshots or their events"
import hashlib, json, os, struct, subprocess, sys
events = [json.loads(line) for line in open(sys.argv[1], encoding="utf-8")]
shots = sys.argv[2]
reported = {os.path.basename(e["path"]): e for e in events if e["event"] == "screenshot"}
if sorted(reported) != sorted(os.listdir(shots)):
    sys.exit("the events name %s" % sorted(reported))
digests = {}
for name in sorted(reported):
    path = os.path.join(shots, name)
    data = open(path, "rb").read()
    event = reported[name]
    if (event["size"], event["language"], "%02d-%s" % (event["order"], event["page"])) != (
            len(data), name[:2], name[3:-4]):
        sys.exit("the event of %s does not match it: %s" % (name, event))
    if data[:8] != b"\x89PNG\r\n\x1a\n" or data[12:16] != b"IHDR":
        sys.exit("%s is no PNG" % name)
    width, height = struct.unpack(">II", data[16:24])
    # The wizard's window at 96 DPI is about 550 x 430 with its frame.
    if not (400 <= width <= 1000 and 300 <= height <= 900) or len(data) < 4000:
        sys.exit("%s is %d x %d, %d bytes: not a picture of the wizard" % (name, width, height, len(data)))
    colours = int(subprocess.run(["identify", "-format", "%k", path], capture_output=True, text=True).stdout)
    if colours < 16:
        sys.exit("%s has %d colours: a blank page" % (name, colours))
    digest = hashlib.sha256(data).hexdigest()
    if digest in digests:
        sys.exit("%s is the same picture as %s" % (name, digests[digest]))
    digests[digest] = name
end = events[-1]
if end["event"] != "end" or end["screenshots"] != len(reported) or end["outcome"] != "succeeded":
    sys.exit("the end event: %s" % end)
PY

if [ -n "$template" ]; then
    template_state "$template" > "$work/template-after.txt"
    diff "$work/template-before.txt" "$work/template-after.txt" > /dev/null ||
        fail "the template prefix changed: $(diff "$work/template-before.txt" "$work/template-after.txt" | head)"
else
    echo "note: the template was made by this run; its bytes were not compared"
fi

# The walks' prefixes went with the run.
grep -o '"walking the wizard in [a-z]* in [^"]*' "$work/try.jsonl" | sed 's/.* in //' > "$work/walked.txt"
[ "$(wc -l < "$work/walked.txt")" = 2 ] || fail "not two walks: $(cat "$work/walked.txt")"
while read -r walked; do
    [ ! -e "$walked" ] || fail "the walk left its prefix $walked"
done < "$work/walked.txt"
echo "PASS: try screenshots"

#!/usr/bin/env bash
# build, inspect and verify with --json: every line of standard output parses as one JSON
# object, and the events say what happened (docs/cli.md).
# Usage: json_output.sh CLI DEMO_PROJECT_DIR
set -u
cli="$1"
demo="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$demo" "$work/Demo"
# Stand-ins for the installer runtime, so the test needs no mingw-w64.
printf 'MZ stand-in stub' > "$work/stub.dll"
printf 'MZ stand-in uninstaller' > "$work/uninstall.exe"
runtime=(--stub "$work/stub.dll" --uninstaller "$work/uninstall.exe")

# Checks a JSON Lines file against the expectations given as Python expressions over `events`.
check() {
    python3 - "$@" <<'PY'
import json, sys
path, expectations = sys.argv[1], sys.argv[2:]
events = []
for number, line in enumerate(open(path, encoding="utf-8"), 1):
    try:
        event = json.loads(line)
    except ValueError as error:
        sys.exit("line %d is not JSON (%s): %r" % (number, error, line))
    if not isinstance(event, dict) or "event" not in event:
        sys.exit("line %d is not an event: %r" % (number, line))
    events.append(event)
if not events or events[0]["event"] != "start" or events[-1]["event"] != "end":
    sys.exit("the events do not run from start to end")
kinds = lambda kind: [e for e in events if e["event"] == kind]
end = events[-1]
for expectation in expectations:
    if not eval(expectation):
        sys.exit("not true: " + expectation)
PY
}

# A build: progress only forward, the end with the outcome, counts and sizes.
"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" --json > "$work/build.jsonl" 2> "$work/build.err" \
    || fail "build --json exited $?: $(cat "$work/build.err")"
check "$work/build.jsonl" \
    'events[0]["command"] == "build" and events[0]["version"]' \
    'end["outcome"] == "succeeded" and end["exit_code"] == 0 and end["duration_ms"] >= 0' \
    'end["installer"].endswith("/Demo.exe") and end["volumes"] == 0' \
    'end["output_bytes"] > 0 and end["input_bytes"] > 0' \
    'all(a["bytes_done"] <= b["bytes_done"] and a["files_done"] <= b["files_done"] for a, b in zip(kinds("progress"), kinds("progress")[1:]))' \
    'kinds("progress")[-1]["files_done"] == kinds("progress")[-1]["files_total"] == end["files"]' \
    'all(m["severity"] == "warning" for m in kinds("message"))' || fail "build events"
[ -s "$work/build.err" ] && fail "build --json wrote to standard error: $(cat "$work/build.err")"

# inspect: the package, its tasks and one object per file record.
"$cli" inspect "$work/out/Demo.exe" --json > "$work/inspect.jsonl" || fail "inspect --json exited $?"
check "$work/inspect.jsonl" \
    'len(kinds("package")) == 1 and kinds("package")[0]["installer_bytes"] > 0' \
    'any(t["id"] == "2412" and t["type"] == "ExtractFiles" for t in kinds("task"))' \
    'len(kinds("file")) == end["files"] > 0' \
    'all(f["target"].startswith("[") and f["flag"] for f in kinds("file"))' \
    'end["outcome"] == "succeeded"' || fail "inspect events"

# verify: success, and a damaged package with one message per problem and exit code 1.
"$cli" verify "$work/out/Demo.exe" --json > "$work/verify.jsonl" || fail "verify --json exited $?"
check "$work/verify.jsonl" 'end["outcome"] == "succeeded" and end["files"] > 0' || fail "verify events"
python3 - "$work/out/Demo.exe" <<'PY'
import sys
data = bytearray(open(sys.argv[1], "rb").read())
data[40] ^= 0xFF
open(sys.argv[1], "wb").write(data)
PY
rc=0
"$cli" verify "$work/out/Demo.exe" --json > "$work/damaged.jsonl" 2>/dev/null || rc=$?
[ "$rc" = 1 ] || fail "verify --json of a damaged package exited $rc"
check "$work/damaged.jsonl" 'end["outcome"] == "failed" and end["exit_code"] == 1' \
    'kinds("message") and all(m["severity"] == "error" for m in kinds("message"))' || fail "damaged events"

# A source name holding a line break is refused with its key and file, like any other name.
for name in $'line\nbreak.txt' $'carriage\rreturn.txt'; do
    printf 'x' > "$work/Demo/payload/$name"
    rc=0
    "$cli" build "$work/Demo/Demo.QBS" -o "$work/breaks" "${runtime[@]}" --json > "$work/breaks.jsonl" 2>/dev/null || rc=$?
    [ "$rc" = 1 ] || fail "a name with a line break exited $rc"
    NAME="$name" check "$work/breaks.jsonl" \
        '[m["key"] for m in kinds("message") if m["severity"] == "error"] == ["InvalidSourceName"]' \
        '[m for m in kinds("message") if m["severity"] == "error"][0]["file"].endswith("/payload/" + __import__("os").environ["NAME"])' \
        || fail "the message of a name with a line break: $(grep message "$work/breaks.jsonl")"
    rm "$work/Demo/payload/$name"
done

# A refused build: the message carries its key; a missing project fails with a message too.
sed -i 's|<CompanyDesc>[^<]*</CompanyDesc>|<CompanyDesc></CompanyDesc>|' "$work/Demo/Demo.QBS"
rc=0
"$cli" build "$work/Demo/Demo.QBS" -o "$work/refused" "${runtime[@]}" --json > "$work/refused.jsonl" 2>/dev/null || rc=$?
[ "$rc" = 1 ] || fail "a refused build exited $rc"
check "$work/refused.jsonl" '[m["key"] for m in kinds("message")] == ["NeedInputCompanyName"]' \
    'end["outcome"] == "failed" and "installer" not in end' || fail "refused events"
rc=0
"$cli" build "$work/missing.QBS" --json > "$work/missing.jsonl" 2>/dev/null || rc=$?
[ "$rc" = 1 ] || fail "a missing project exited $rc"
check "$work/missing.jsonl" 'kinds("message")[0]["severity"] == "error"' || fail "missing events"
rc=0
"$cli" build --json > "$work/usage.jsonl" 2>/dev/null || rc=$?
[ "$rc" = 2 ] || fail "a usage error exited $rc"
check "$work/usage.jsonl" 'kinds("message")[0]["key"] == "usage" and end["exit_code"] == 2' || fail "usage events"

[ "$failures" = 0 ] && echo "PASS" || exit 1

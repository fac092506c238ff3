#!/usr/bin/env bash
# try without wine: usage errors, a damaged package and the message naming the Debian packages.
# Usage: try_usage.sh CLI DEMO_PROJECT_DIR
set -u
cli="$1"
demo="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf 'MZ stand-in stub' > "$work/stub.dll"
printf 'MZ stand-in uninstaller' > "$work/uninstall.exe"
"$cli" build "$demo/Demo.QBS" -o "$work/out" --stub "$work/stub.dll" --uninstaller "$work/uninstall.exe" \
    > /dev/null || fail "the build failed"

expect() { # expect CODE TEXT ARGS...: exit code CODE and TEXT on standard error
    local code=$1 text=$2 rc=0
    shift 2
    "$@" > "$work/out.txt" 2> "$work/err.txt" || rc=$?
    [ "$rc" = "$code" ] || fail "$* ended with $rc, not $code: $(cat "$work/err.txt")"
    grep -qF -- "$text" "$work/err.txt" || fail "$*: no '$text' in: $(cat "$work/err.txt")"
}
expect 2 "usage: try INSTALLER.exe" "$cli" try
expect 2 "more than one installer" "$cli" try a.exe b.exe
expect 2 "unknown option '--fast'" "$cli" try a.exe --fast
expect 2 "--timeout needs a number" "$cli" try a.exe --timeout 0
expect 2 "--timeout needs a number" "$cli" try a.exe --timeout 5s
expect 2 "--dir needs a full Windows path" "$cli" try a.exe --dir Folder
expect 2 "--dir needs a value" "$cli" try a.exe --dir
expect 1 "cannot open" "$cli" try "$work/none.exe"
expect 2 "--wizard-screenshots needs a value" "$cli" try a.exe --wizard-screenshots
# The walk's tools are looked for before anything else: their Debian packages are named.
expect 2 "install the Debian packages xdotool imagemagick xvfb" \
    env PATH=/nonexistent DISPLAY= "$cli" try "$work/none.exe" --wizard-screenshots "$work/shots"
[ ! -e "$work/shots" ] || fail "the screenshot folder was made before the tools were checked"
# Without wine on PATH: the Debian packages are named, before any prefix is made.
expect 1 "install the Debian packages wine and wine64" env PATH=/nonexistent "$cli" try "$work/out/Demo.exe"
# With --json the failure is an event and the end event carries the exit code.
PATH=/nonexistent "$cli" try "$work/out/Demo.exe" --json > "$work/json.txt" 2> /dev/null
python3 - "$work/json.txt" <<'PY' || fail "the JSON events of a failed try"
import json, sys
events = [json.loads(line) for line in open(sys.argv[1])]
assert events[0] == {"event": "start", "command": "try", "version": events[0]["version"]}, events[0]
assert any(e["event"] == "message" and "wine64" in e["text"] for e in events), events
assert events[-1]["event"] == "end" and events[-1]["exit_code"] == 1 and events[-1]["outcome"] == "failed"
PY
"$cli" try --help | grep -q "Wine is no sandbox" || fail "the help does not say that wine is no sandbox"

[ "$failures" = 0 ] || exit 1
echo "PASS"

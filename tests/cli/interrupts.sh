#!/usr/bin/env bash
# build under interrupts, beside another build and after a killed one: every start event gets
# its end event with the exit code of the process, the signer is ended and waited for, and the
# installer already in the output folder stays as it was until a build succeeds.
# Usage: interrupts.sh CLI DEMO_PROJECT_DIR
set -u
cli="$1"
demo="$2"
command -v setsid >/dev/null || { echo "SKIP: setsid is not installed"; exit 77; }
work=$(mktemp -d)
signer_pid="$work/signer.pid"
cleanup() {
    # A signer left running is a failure reported below; never leave it behind.
    [ -s "$signer_pid" ] && kill -9 "$(cat "$signer_pid")" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$demo" "$work/Demo"
for i in $(seq 1 40); do head -c 300000 /dev/urandom > "$work/Demo/payload/big$i.bin"; done
printf 'MZ stand-in stub' > "$work/stub.dll"
printf 'MZ stand-in uninstaller' > "$work/uninstall.exe"
runtime=(--stub "$work/stub.dll" --uninstaller "$work/uninstall.exe")
# A signer that notes its process and waits until the file go exists, then "signs" by copying;
# the certificate is never read by it.
mkdir "$work/bin"
cat > "$work/bin/osslsigncode" <<SH
#!/bin/sh
echo \$\$ > "$signer_pid"
while [ "\$#" -gt 0 ]; do
    case "\$1" in -in) input="\$2"; shift ;; -out) output="\$2"; shift ;; esac
    shift
done
while [ ! -e "$work/go" ]; do sleep 0.05; done
cp "\$input" "\$output"
SH
chmod +x "$work/bin/osslsigncode"
printf 'not a certificate' > "$work/cert.pfx"
signing=(--sign "$work/cert.pfx")

# Waits until FILE holds text matching PATTERN (at most about 10 s).
wait_for() {
    for _ in $(seq 1 1000); do grep -q "$2" "$1" 2>/dev/null && return 0; sleep 0.01; done
    return 1
}
# The JSON Lines of FILE run from start to an end event with exit code CODE.
check_end() {
    python3 - "$1" "$2" <<'PY'
import json, sys
lines = open(sys.argv[1], encoding="utf-8").read().splitlines()
events = [json.loads(line) for line in lines]
code = int(sys.argv[2])
outcome = {0: "succeeded", 130: "cancelled"}.get(code, "failed")
if not events or events[0]["event"] != "start":
    sys.exit("no start event")
ends = [e for e in events if e["event"] == "end"]
if len(ends) != 1 or events[-1]["event"] != "end":
    sys.exit("not one end event at the end: %r" % lines[-1:])
if ends[0]["exit_code"] != code or ends[0]["outcome"] != outcome:
    sys.exit("end event %r for exit code %d" % (ends[0], code))
PY
}
set_digest() { (cd "$work/out" && sha256sum -- * 2>/dev/null); }
signer_alive() { [ -s "$signer_pid" ] && kill -0 "$(cat "$signer_pid")" 2>/dev/null; }

"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" > /dev/null 2>&1 || fail "first build exited $?"
before=$(set_digest)
[ -n "$before" ] || fail "the first build left nothing"

# A SIGTERM right after the start event ends as a cancel with its end event.
"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" --json > "$work/term.jsonl" 2>/dev/null &
pid=$!
wait_for "$work/term.jsonl" '"start"' || fail "no start event"
kill -TERM "$pid"
rc=0; wait "$pid" || rc=$?
[ "$rc" = 130 ] || fail "SIGTERM after the start event: exit code $rc"
check_end "$work/term.jsonl" 130 || fail "SIGTERM after the start event: $(tail -1 "$work/term.jsonl")"
[ "$(set_digest)" = "$before" ] || fail "the cancelled build changed the output folder"

# verify, stopped right after its start event, ends as a cancel too.
"$cli" verify "$work/out/Demo.exe" --json > "$work/verify.jsonl" 2>/dev/null &
pid=$!
wait_for "$work/verify.jsonl" '"start"' || fail "no start event of verify"
kill -STOP "$pid" 2>/dev/null
kill -TERM "$pid" 2>/dev/null
kill -CONT "$pid" 2>/dev/null
rc=0; wait "$pid" || rc=$?
if [ "$rc" != 0 ]; then # else it had ended before the signal
    [ "$rc" = 130 ] || fail "verify ended by SIGTERM: exit code $rc"
    check_end "$work/verify.jsonl" 130 || fail "verify ended by SIGTERM: $(tail -1 "$work/verify.jsonl")"
fi

# A Ctrl-C to the process group while signing, as a terminal sends it, cancels; then two
# interrupts to the program alone. Each time the signer is ended and waited for, the end event
# is there and the previous installer stays.
for how in group twice; do
    rm -f "$signer_pid"
    PATH="$work/bin:$PATH" setsid "$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" \
        "${signing[@]}" --json > "$work/sign.jsonl" 2> "$work/sign.err" &
    pid=$!
    wait_for "$signer_pid" . || fail "$how: the signer did not start: $(cat "$work/sign.err")"
    if [ "$how" = group ]; then kill -INT -- "-$pid"; else kill -INT "$pid"; kill -INT "$pid"; fi
    rc=0; wait "$pid" || rc=$?
    [ "$rc" = 130 ] || fail "$how: an interrupt while signing gave exit code $rc: $(cat "$work/sign.err")"
    check_end "$work/sign.jsonl" 130 || fail "$how: $(tail -1 "$work/sign.jsonl")"
    signer_alive && fail "$how: the signer is still running"
    [ "$(set_digest)" = "$before" ] || fail "$how: the cancelled build changed the installer"
    [ -z "$(ls -A "$work/out" | grep -v -e '^Demo.exe$')" ] || fail "$how: left $(ls -A "$work/out")"
done

# Killed while signing: the previous installer stays, and the next build removes the rest.
rm -f "$signer_pid"
PATH="$work/bin:$PATH" "$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" "${signing[@]}" \
    > /dev/null 2>&1 &
pid=$!
wait_for "$signer_pid" . || fail "the signer did not start"
kill -9 "$pid"
wait "$pid" 2>/dev/null
kill -9 "$(cat "$signer_pid")" 2>/dev/null
[ "$(set_digest)" = "$before" ] || fail "a build killed while signing changed the installer"
[ -d "$work/out/.quillbundle-build" ] || fail "the killed build left no work folder to tidy (test setup)"
"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" > /dev/null 2> "$work/next.err" \
    || fail "the build after a killed one exited $?: $(cat "$work/next.err")"
[ "$(ls -A "$work/out")" = Demo.exe ] || fail "the build after a killed one left: $(ls -A "$work/out")"
"$cli" verify "$work/out/Demo.exe" > /dev/null || fail "verify after the build that tidied up"

# Two builds into one folder at once: the second fails at once naming the folder; the first,
# held in its signing meanwhile, goes on and is whole.
rm -f "$signer_pid"
PATH="$work/bin:$PATH" "$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" "${signing[@]}" \
    > /dev/null 2> "$work/first.err" &
pid=$!
wait_for "$signer_pid" . || fail "the first build's signer did not start"
rc=0
"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" "${runtime[@]}" > /dev/null 2> "$work/second.err" || rc=$?
[ "$rc" = 1 ] || fail "the second build at once exited $rc"
grep -qF "Another build is writing into the output folder $work/out" "$work/second.err" \
    || fail "the second build's message: $(cat "$work/second.err")"
touch "$work/go"
rc=0; wait "$pid" || rc=$?
[ "$rc" = 0 ] || fail "the first build exited $rc: $(cat "$work/first.err")"
"$cli" verify "$work/out/Demo.exe" > /dev/null || fail "verify after two builds at once"

[ "$failures" = 0 ] && echo "PASS" || exit 1

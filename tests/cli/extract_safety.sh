#!/usr/bin/env bash
# extract against a hostile extraction folder and damaged packages: nothing is written outside
# DIR, nothing is written through planted links, pipes or hard links, and a package or target
# that is refused leaves nothing behind.
set -u
cli="$1"
example="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

printf 'MZ stand-in stub' > "$work/stub.dll"
printf 'stand-in' > "$work/uninstall.exe"
"$cli" build "$example/Demo.QBS" -o "$work/out" --stub "$work/stub.dll" --uninstaller "$work/uninstall.exe" \
    > "$work/build.txt" 2>&1 || { echo "build failed: $(cat "$work/build.txt")"; exit 1; }
installer="$work/out/Demo.exe"
mkdir -p "$work/outside"
echo keep > "$work/outside/secret"

# Counts the regular files below a folder.
files_in() { find "$1" -type f | wc -l; }

# A link planted for a token folder: refused before anything is written.
mkdir -p "$work/d1"
ln -s "$work/outside" "$work/d1/InstallDir"
if "$cli" extract "$installer" "$work/d1" 2> "$work/err1"; then fail "extract through a linked folder succeeded"; fi
grep -q "not a folder" "$work/err1" || fail "linked folder: $(cat "$work/err1")"
[ "$(files_in "$work/d1")" = 0 ] || fail "linked folder: files were written before the refusal"
[ "$(ls "$work/outside")" = secret ] || fail "linked folder: something was written outside"

# A folder where the last file goes: refused before the first file is written.
mkdir -p "$work/d2/InstallDir/lib/demo-ui.dll"
if "$cli" extract "$installer" "$work/d2" 2> "$work/err2"; then fail "extract over a folder succeeded"; fi
grep -q "is a folder" "$work/err2" || fail "late target: $(cat "$work/err2")"
[ "$(files_in "$work/d2")" = 0 ] || fail "late target: files were written before the refusal"

# A link, a hard link and a pipe planted where files go are replaced, not written through, and
# the pipe does not block (the timeout only keeps a broken build from hanging the test run).
mkdir -p "$work/d3/InstallDir/bin"
ln -s "$work/outside/secret" "$work/d3/InstallDir/README.txt"
ln "$work/outside/secret" "$work/d3/InstallDir/bin/demo.ini"
mkfifo "$work/d3/InstallDir/bin/demo.exe"
timeout 120 "$cli" extract "$installer" "$work/d3" > /dev/null 2> "$work/err3" || fail "planted entries: $(cat "$work/err3")"
[ "$(cat "$work/outside/secret")" = keep ] || fail "planted entries: the outside file was changed"
for f in README.txt bin/demo.ini bin/demo.exe; do
    [ -f "$work/d3/InstallDir/$f" ] && [ ! -L "$work/d3/InstallDir/$f" ] || fail "planted entries: $f is not a plain file"
done
cmp -s "$example/payload/README.txt" "$work/d3/InstallDir/README.txt" || fail "planted entries: README.txt differs"

# A package that verify refuses is not extracted either: one byte of the last file's data is
# changed, so the damage shows only when that file is read, after all others.
last=$("$cli" inspect "$installer" | tail -1)
position=$(awk '{print $1}' <<<"$last")
length=$(awk '{print $2}' <<<"$last")
python3 - "$installer" "$work/bad.exe" "$((position + length / 2))" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[int(sys.argv[3])] ^= 0x01
open(sys.argv[2], 'wb').write(data)
PY
if "$cli" verify "$work/bad.exe" > /dev/null 2>&1; then fail "verify passed the damaged package"; fi
if "$cli" extract "$work/bad.exe" "$work/d4" 2> /dev/null; then fail "a damaged package was extracted"; fi
[ ! -e "$work/d4" ] || [ "$(files_in "$work/d4")" = 0 ] || fail "damaged package: files were written"

# More than the free space: refused before anything is written. Needs a small file system of
# its own (a private tmpfs, which only root may mount); skipped elsewhere.
mkdir -p "$work/small"
if unshare -m true 2>/dev/null; then
    unshare -m bash -c '
        mount -t tmpfs -o size=64k tmpfs "$2" || exit 3
        "$1" extract "$3" "$2/d" 2> "$2.err" && exit 1
        grep -q "are free" "$2.err" || exit 2
        [ "$(find "$2" -type f | wc -l)" = 0 ] || exit 4
        exit 0' _ "$cli" "$work/small" "$installer"
    case $? in
        0) ;;
        3) echo "skipped: no tmpfs for the free-space check" ;;
        *) fail "free space: $(cat "$work/small.err" 2>/dev/null)" ;;
    esac
else
    echo "skipped: no private mounts for the free-space check"
fi

# A folder name Windows holds (200 characters) but this file system does not (600 bytes of
# UTF-8): verify passes, extract refuses before it writes the first file.
cp -r "$example" "$work/long"
python3 - "$work/long/Demo.QBS" <<'PY'
import sys
path = sys.argv[1]
data = open(path, 'rb').read()
long = '\u4e2d'.encode('gb18030') * 200
data = data.replace(b'<PathDesc>[InstallDir]</PathDesc>', b'<PathDesc>[InstallDir]\\' + long + b'</PathDesc>', 1)
open(path, 'wb').write(data)
PY
"$cli" build "$work/long/Demo.QBS" -o "$work/long-out" --stub "$work/stub.dll" --uninstaller "$work/uninstall.exe" \
    > "$work/long-build.txt" 2>&1 || fail "build with a long folder name: $(cat "$work/long-build.txt")"
"$cli" verify "$work/long-out/Demo.exe" > /dev/null 2>&1 || fail "verify refused the long folder name"
if "$cli" extract "$work/long-out/Demo.exe" "$work/d6" 2> "$work/err6"; then fail "extract of a name too long here succeeded"; fi
grep -q "longer than this file system allows" "$work/err6" || fail "long name: $(cat "$work/err6")"
[ ! -e "$work/d6" ] || [ "$(files_in "$work/d6")" = 0 ] || fail "long name: files were written before the refusal"

# The sound case: every file arrives with its bytes.
"$cli" extract "$installer" "$work/d5" > /dev/null || fail "plain extract exited $?"
cmp -s "$example/payload/bin/demo.exe" "$work/d5/InstallDir/bin/demo.exe" || fail "plain extract: demo.exe differs"

[ "$failures" -eq 0 ] || exit 1
echo "extract safety: all checks passed"

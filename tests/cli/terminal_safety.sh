#!/usr/bin/env bash
# show and inspect print project values holding escape sequences and C1 controls written out,
# so that a project or package from someone else cannot drive the terminal.
set -u
cli="$1"
example="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cp -r "$example" "$work/Demo"
# The publisher gets ESC [ 2 J (clear screen) and the C1 control U+009B (CSI), in GB18030.
python3 - "$work/Demo/Demo.QBS" <<'PY'
import sys
path = sys.argv[1]
data = open(path, 'rb').read()
data = data.replace(b'<CompanyDesc>Quillbundle Examples</CompanyDesc>',
                    b'<CompanyDesc>Evil\x1b[2J' + '\x9b'.encode('gb18030') + b'31m</CompanyDesc>', 1)
open(path, 'wb').write(data)
PY
grep -q $'Evil\e' "$work/Demo/Demo.QBS" || fail "the fixture was not changed"

# Neither the raw ESC byte nor U+009B (C2 9B in UTF-8, or any lone 0x9B) may reach the output.
check_output() {
    local name="$1" file="$2"
    if grep -q $'\e' "$file"; then fail "$name printed a raw ESC"; fi
    if LC_ALL=C grep -q $'\x9b' "$file"; then fail "$name printed a raw CSI"; fi
    grep -qF 'Evil\x1B[2J\u009B31m' "$file" || fail "$name did not print the escaped value: $(grep Evil "$file" | head -1)"
}

"$cli" show "$work/Demo/Demo.QBS" > "$work/show.txt" || fail "show exited $?"
check_output show "$work/show.txt"

printf 'MZ stand-in stub' > "$work/stub.dll"
printf 'stand-in' > "$work/uninstall.exe"
"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" --stub "$work/stub.dll" --uninstaller "$work/uninstall.exe" \
    > "$work/build.txt" 2>&1 || fail "build exited $?: $(cat "$work/build.txt")"
"$cli" inspect "$work/out/Demo.exe" > "$work/inspect.txt" || fail "inspect exited $?"
check_output inspect "$work/inspect.txt"

[ "$failures" -eq 0 ] || exit 1
echo "terminal safety: all checks passed"

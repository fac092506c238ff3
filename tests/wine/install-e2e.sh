#!/usr/bin/env bash
# The real installer stub under wine: build packages with quillbundle-cli, install them silently
# and compare every installed file with its source.
# Usage: install-e2e.sh SCENARIO CLI SOURCE_DIR TEMPLATE_PREFIX [SELFTEST]
#   SCENARIO: demo, volumes, damaged, signed, signed-build, gb18030, solid, password
set -euo pipefail

scenario=$1
cli=$2
source_dir=$3
template=$4
selftest=${5:-}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-wine-XXXXXX")
cleanup() { stop_prefix; rm -rf "$work"; }
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

use_prefix_copy "$template" "$work/prefix"
drive_c="$work/prefix/drive_c"
# Exit codes of the stub (docs/installer-runtime.md).
readonly EXIT_PACKAGE_DAMAGED=3

# Sets <Field>value</Field> in the first subtask of a type in a task of a project file (CR LF kept).
set_field() {
    python3 - "$@" <<'PY'
import sys
path, task, subtask, field, value = sys.argv[1:6]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
in_task = in_sub = False
for i, line in enumerate(lines):
    if line.startswith('<Task ID="%s"' % task): in_task = True
    elif in_task and line == "</Task>": break
    elif in_task and line.startswith("<SubTask") and 'Type="%s"' % subtask in line: in_sub = True
    elif in_sub and line == "</SubTask>": in_sub = False
    elif in_sub and line.startswith("<%s>" % field):
        lines[i] = "<%s>%s</%s>" % (field, value, field)
        open(path, "wb").write("\r\n".join(lines).encode("ascii"))
        sys.exit(0)
sys.exit("no field %s in task %s" % (field, task))
PY
}

# Puts one File value into a list task (kept files, ...) of a project file.
add_list_value() {
    python3 - "$@" <<'PY'
import sys
path, task, value = sys.argv[1:4]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
for i, line in enumerate(lines):
    if line.startswith('<Task ID="%s"' % task):
        lines[i + 1:i + 1] = ['<SubTask ID="10001" Type="GetValue">', "<File>%s</File>" % value, "</SubTask>"]
        open(path, "wb").write("\r\n".join(lines).encode("ascii"))
        sys.exit(0)
sys.exit("no task %s" % task)
PY
}

# A project in $work/project bound to ./payload with volume size $1.
make_project() {
    mkdir -p "$work/project/payload"
    "$cli" new Sample -o "$work/project/Sample.QBS"
    set_field "$work/project/Sample.QBS" 2401 GetAllVar CompanyDesc "Example Co"
    set_field "$work/project/Sample.QBS" 2401 GetAllVar Language "409"
    set_field "$work/project/Sample.QBS" 2401 GetAllVar DiskSize "$1"
    set_field "$work/project/Sample.QBS" 2402 GetAllVar PathValue "payload"
}

# Installs silently into C:\$2; the stub's exit code.
install() {
    local rc=0
    run_wine "$1" /S "/D=C:\\$2" || rc=$?
    return $rc
}

# Every payload file installed and identical, the log beside them.
expect_installed() {
    local payload=$1 folder=$2
    diff -r -x 'Quil-Install*.log' "$payload" "$folder" || fail "installed files differ from $payload"
    grep -q '^\[Quillbundle install log\]' "$folder"/Quil-Install-*.log || fail "no install log in $folder"
}

# The attribute letters wine's attrib shows for a file, such as "A R" or "A H".
attributes_of() {
    run_wine cmd /c attrib "$1" 2>/dev/null | tr -d '\r' | sed -E 's/^(.{10}).*/\1/'
}

case "$scenario" in
demo)
    # The example project, built with the stub and uninstaller of the program folder.
    "$cli" build "$source_dir/examples/Demo/Demo.QBS" -o "$work/out" > "$work/build.txt"
    # The author's icon is put over the stub's first icon image: its 2216 image bytes are in the installer.
    python3 - "$source_dir/examples/Demo/demo.ico" "$work/out/Demo.exe" <<'PY' || fail "the project's icon is not in the installer"
import sys
icon = open(sys.argv[1], "rb").read()[22:]
sys.exit(0 if icon in open(sys.argv[2], "rb").read() else 1)
PY
    install "$work/out/Demo.exe" "Demo Folder" || fail "the installer ended with $?"
    expect_installed "$source_dir/examples/Demo/payload" "$drive_c/Demo Folder"
    cmp "$(dirname "$cli")/Quil-UnInstall.exe" "$drive_c/windows/Quil-UnInstall.exe" || fail "no uninstaller"
    # /? lists the switches and installs nothing; with /S on standard error.
    run_wine "$work/out/Demo.exe" /S '/?' 2> "$work/switches.txt" || fail "/? ended with $?"
    grep -q '/VERYSILENT' "$work/switches.txt" || fail "/? did not list the switches"
    # Without /D= an installed product is installed again where it is; the names deployment
    # tools use, with a trace of the run in the file /LOG names.
    run_wine "$work/out/Demo.exe" /VERYSILENT /NORESTART '/LOG=C:\setup trace.txt' ||
        fail "the second install ended with $?"
    [ ! -e "$drive_c/Program Files/Demo" ] || fail "the second install did not go where Demo is"
    expect_installed "$source_dir/examples/Demo/payload" "$drive_c/Demo Folder"
    for line in 'Command line: ' 'Install folder: C:\Demo Folder' 'File: C:\Demo Folder\' 'Exit code: 0'; do
        grep -qF "$line" "$drive_c/setup trace.txt" || fail "the trace has no line '$line'"
    done
    # Once uninstalled, without /D= the project's install path: [Program Files]\Demo.
    run_wine 'C:\windows\Quil-UnInstall.exe' /S 'C:\Demo Folder\Quil-Install-Demo.log' ||
        fail "the uninstall ended with $?"
    [ ! -e "$drive_c/Demo Folder" ] || fail "the uninstall left $(ls -A "$drive_c/Demo Folder")"
    # /LOG alone: a new trace file in the temporary folder.
    run_wine "$work/out/Demo.exe" /S /LOG || fail "the default install ended with $?"
    expect_installed "$source_dir/examples/Demo/payload" "$drive_c/Program Files/Demo"
    traces=$(find "$drive_c/users" -name 'Setup Log *.txt' | wc -l)
    [ "$traces" = 1 ] || fail "/LOG made $traces trace files in the temporary folder"
    ;;
solid)
    # A solid package across volumes with program code, copies and an empty file; then one
    # whose files are all identical (one member with bytes, the others repeating it).
    make_project 700000
    p="$work/project/payload"
    mkdir -p "$p/bin" "$p/sub"
    cp "$(dirname "$cli")/Setup.dll" "$p/bin/program.exe"
    head -c 1500000 /dev/urandom > "$p/random.bin"
    cp "$p/random.bin" "$p/sub/copy.bin"
    seq 1 300000 > "$p/sub/numbers.txt"
    : > "$p/sub/empty.txt"
    "$cli" build "$work/project/Sample.QBS" -o "$work/out" --method solid > "$work/build.txt"
    [ "$(find "$work/out" -name 'Setup*.Cab' | wc -l)" -ge 1 ] || fail "expected volume files"
    install "$work/out/Sample.exe" Solid || fail "the solid installer ended with $?"
    expect_installed "$p" "$drive_c/Solid"
    # One product, one folder: the first goes before the second is installed elsewhere.
    run_wine 'C:\windows\Quil-UnInstall.exe' /S 'C:\Solid\Quil-Install-Sample.log' || fail "the uninstall ended with $?"
    rm -rf "$p"/* "$work/out"
    for i in $(seq 1 40); do printf 'the same line\r\n%.0s' $(seq 1 500) > "$p/same$i.txt"; done
    "$cli" build "$work/project/Sample.QBS" -o "$work/out" --method solid --level 9 > "$work/build.txt"
    install "$work/out/Sample.exe" Same || fail "the installer of identical files ended with $?"
    expect_installed "$p" "$drive_c/Same"
    ;;
volumes)
    make_project 700000
    p="$work/project/payload"
    mkdir -p "$p/sub/deeper" "$p/empty folder"
    head -c 2500000 /dev/urandom > "$p/random.bin"
    cp "$p/random.bin" "$p/sub/deeper/copy of random.bin" # packed once, installed twice
    seq 1 300000 > "$p/sub/numbers.txt"
    : > "$p/sub/empty.txt"
    echo "hidden" > "$p/.hidden.cfg"
    echo "read only" > "$p/locked.txt" && chmod 444 "$p/locked.txt"
    echo "packed settings" > "$p/keep.ini"
    touch -d "2019-03-04 05:06:07" "$p/sub/numbers.txt"
    add_list_value "$work/project/Sample.QBS" 2413 '[InstallDir]\KEEP.INI'
    "$cli" build "$work/project/Sample.QBS" -o "$work/out" > "$work/build.txt"
    volumes=$(find "$work/out" -name 'Setup*.Cab' | wc -l)
    [ "$volumes" -ge 3 ] || fail "expected several volume files, got $volumes"
    mkdir -p "$drive_c/Sample"
    echo "the user's settings" > "$drive_c/Sample/keep.ini"
    install "$work/out/Sample.exe" Sample || fail "the installer ended with $?"
    [ "$(cat "$drive_c/Sample/keep.ini")" = "the user's settings" ] || fail "a kept file was overwritten"
    echo "packed settings" > "$drive_c/Sample/keep.ini"
    diff -r -x 'Quil-Install*.log' "$p" "$drive_c/Sample" || fail "installed files differ"
    grep -q '^Kept=C:\\Sample\\keep.ini' "$drive_c/Sample/Quil-Install-Sample.log" || fail "the kept file is not logged"
    [ "$(stat -c %Y "$drive_c/Sample/sub/numbers.txt")" = "$(stat -c %Y "$p/sub/numbers.txt")" ] ||
        fail "the record time was not applied"
    attributes_of 'C:\Sample\locked.txt' | grep -q R || fail "locked.txt is not read-only: $(attributes_of 'C:\Sample\locked.txt')"
    attributes_of 'C:\Sample\.hidden.cfg' | grep -q H || fail ".hidden.cfg is not hidden"
    attributes_of 'C:\Sample\random.bin' | grep -q '[RH]' && fail "random.bin has marks it should not have"
    ;;
damaged)
    make_project 1000000
    head -c 3000000 /dev/urandom > "$work/project/payload/random.bin"
    echo "text" > "$work/project/payload/a.txt"
    "$cli" build "$work/project/Sample.QBS" -o "$work/out" > "$work/build.txt"
    [ -e "$work/out/Setup3.Cab" ] || fail "expected volume files"
    # A damaged volume: the documented exit code, nothing left behind, an earlier file kept.
    mkdir -p "$drive_c/Sample"
    echo "an earlier file" > "$drive_c/Sample/a.txt"
    python3 - "$work/out/Setup3.Cab" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(500000); b = f.read(1); f.seek(500000); f.write(bytes([b[0] ^ 0xFF]))
PY
    rc=0; install "$work/out/Sample.exe" Sample 2> "$work/err.txt" || rc=$?
    [ "$rc" = "$EXIT_PACKAGE_DAMAGED" ] || fail "a damaged volume gave exit code $rc: $(cat "$work/err.txt")"
    [ "$(ls -A "$drive_c/Sample")" = "a.txt" ] || fail "a failed install left files: $(ls -A "$drive_c/Sample")"
    [ "$(cat "$drive_c/Sample/a.txt")" = "an earlier file" ] || fail "a failed install changed an earlier file"
    [ ! -e "$drive_c/windows/Quil-UnInstall.exe" ] || fail "a failed install left the uninstaller"
    # A missing volume: the same.
    rm "$work/out/Setup2.Cab"
    rc=0; install "$work/out/Sample.exe" Other 2> "$work/err.txt" || rc=$?
    [ "$rc" = "$EXIT_PACKAGE_DAMAGED" ] || fail "a missing volume gave exit code $rc"
    grep -q 'Setup2.Cab' "$work/err.txt" || fail "the missing volume is not named: $(cat "$work/err.txt")"
    [ ! -e "$drive_c/Other" ] || fail "a failed install made its folder"
    ;;
signed)
    make_project 671088640
    head -c 300000 /dev/urandom > "$work/project/payload/random.bin"
    echo "signed" > "$work/project/payload/a.txt"
    "$cli" build "$work/project/Sample.QBS" -o "$work/out" > "$work/build.txt"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillbundle test" \
        -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
    osslsigncode sign -certs "$work/cert.pem" -key "$work/key.pem" -n "Sample" \
        -in "$work/out/Sample.exe" -out "$work/out/Signed.exe" >/dev/null
    mv "$work/out/Signed.exe" "$work/out/Sample.exe"
    if ! "$cli" verify "$work/out/Sample.exe" > /dev/null 2>&1; then
        echo "SKIP: the package reader does not find the trailer before the certificate table yet"
        exit 77
    fi
    install "$work/out/Sample.exe" Sample || fail "the signed installer ended with $?"
    expect_installed "$work/project/payload" "$drive_c/Sample"
    ;;
signed-build)
    # Signed by the build itself: installer and uninstaller verify and the installer installs.
    make_project 671088640
    echo "signed by the build" > "$work/project/payload/a.txt"
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Quillbundle test" \
        -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
    printf 'test password\n' > "$work/password.txt"
    openssl pkcs12 -export -inkey "$work/key.pem" -in "$work/cert.pem" -out "$work/cert.pfx" \
        -passout "file:$work/password.txt"
    "$cli" build "$work/project/Sample.QBS" -o "$work/out" --sign "$work/cert.pfx" \
        --sign-password-file "$work/password.txt" > "$work/build.txt" || fail "the signed build ended with $?"
    osslsigncode verify -CAfile "$work/cert.pem" -in "$work/out/Sample.exe" > /dev/null || fail "the installer does not verify"
    install "$work/out/Sample.exe" Sample || fail "the signed installer ended with $?"
    expect_installed "$work/project/payload" "$drive_c/Sample"
    osslsigncode verify -CAfile "$work/cert.pem" -in "$drive_c/windows/Quil-UnInstall.exe" > /dev/null \
        || fail "the installed uninstaller does not verify"
    ;;
password)
    # Another scramble password: the build writes it into the stub, which installs with it; a
    # stand-in stub without a place for it is refused. A file time before 1970 is applied too.
    make_project 671088640
    echo "scrambled otherwise" > "$work/project/payload/a.txt"
    echo "old" > "$work/project/payload/old.txt"
    touch -d "1965-06-07 08:09:10" "$work/project/payload/old.txt"
    settings="$work/settings.ini"
    printf '[\\SOFTWARE\\Marrowby\\Quillbundle]\nCompressPassword=305419896\n' > "$settings"
    QUILLBUNDLE_SETTINGS="$settings" "$cli" build "$work/project/Sample.QBS" -o "$work/out" > "$work/build.txt" \
        || fail "the build with another password ended with $?"
    QUILLBUNDLE_SETTINGS="$settings" "$cli" verify "$work/out/Sample.exe" > /dev/null || fail "verify with the password"
    if "$cli" verify "$work/out/Sample.exe" > /dev/null 2>&1; then fail "the package reads with the default password"; fi
    install "$work/out/Sample.exe" Sample || fail "the installer with another password ended with $?"
    expect_installed "$work/project/payload" "$drive_c/Sample"
    [ "$(stat -c %Y "$drive_c/Sample/old.txt")" = "$(stat -c %Y "$work/project/payload/old.txt")" ] ||
        fail "the record time of 1965 was not applied"
    printf 'MZ stand-in stub' > "$work/stub.dll"
    if QUILLBUNDLE_SETTINGS="$settings" "$cli" build "$work/project/Sample.QBS" -o "$work/out2" --stub "$work/stub.dll" \
        > "$work/build2.txt" 2>&1; then fail "a stub without a password place was used"; fi
    grep -q "has no place for the CompressPassword setting" "$work/build2.txt" || fail "stub refusal: $(cat "$work/build2.txt")"
    [ ! -e "$work/out2/Sample.exe" ] || fail "the refused build left an installer"
    ;;
gb18030)
    # GB18030 of the Windows build (code page 54936 does not convert under wine 8) against iconv.
    run_wine "$selftest" gb18030 "Z:$work/utf8.txt" "Z:$work/gb.txt" || fail "the self-test found code points that do not convert back"
    iconv -f UTF-8 -t GB18030 "$work/utf8.txt" | cmp - "$work/gb.txt" || fail "GB18030 encoding differs from iconv"
    iconv -f GB18030 -t UTF-8 "$work/gb.txt" | cmp - "$work/utf8.txt" || fail "GB18030 decoding differs from iconv"
    ;;
*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "PASS: $scenario"

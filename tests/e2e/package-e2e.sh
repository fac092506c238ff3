#!/usr/bin/env bash
# End-to-end package tests: build projects with quillbundle-cli, then inspect, verify and extract them.
# Usage: package-e2e.sh SCENARIO CLI SOURCE_DIR   (SCENARIO: demo, volumes, failures, interrupt, solid, patterns)
set -euo pipefail

scenario=$1
cli=$2
source_dir=$3
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-e2e-XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

# Stand-ins for the installer runtime: a stub holding one 32 x 32, 256-colour icon image, and an uninstaller.
make_runtime() {
    python3 - "$work/stub.dll" "$work/uninstall.exe" <<'PY'
import sys
stub = bytearray(b"MZ" + b"\x90" * 7998)
stub[1200:1216] = bytes([40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 8, 0])
open(sys.argv[1], "wb").write(stub)
open(sys.argv[2], "wb").write(b"uninstaller stand-in\r\n")
PY
}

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

# Appends File entries to the file filter list (task 2414) of a project file, in its code page.
add_filter() {
    python3 - "$@" <<'PY'
import sys
path, entries = sys.argv[1], sys.argv[2:]
lines = open(path, "rb").read().decode("gb18030").split("\r\n")
start = next(i for i, line in enumerate(lines) if line.startswith('<Task ID="2414"'))
end = lines.index("</Task>", start)
sub = next((i for i in range(start, end) if lines[i].startswith("<SubTask") and 'Type="GetValue"' in lines[i]), None)
new = ["<File>%s</File>" % entry for entry in entries]
if sub is None:
    lines[end:end] = ['<SubTask ID="10001" Type="GetValue">'] + new + ["</SubTask>"]
else:
    close = lines.index("</SubTask>", sub)
    lines[close:close] = new
open(path, "wb").write("\r\n".join(lines).encode("gb18030"))
PY
}

# A project in $work/project bound to ./payload with volume size $1.
make_project() {
    mkdir -p "$work/project"
    "$cli" new Sample -o "$work/project/Sample.QBS"
    set_field "$work/project/Sample.QBS" 2401 GetAllVar CompanyDesc "Example Co"
    set_field "$work/project/Sample.QBS" 2401 GetAllVar Language "409"
    set_field "$work/project/Sample.QBS" 2401 GetAllVar DiskSize "$1"
    set_field "$work/project/Sample.QBS" 2402 GetAllVar PathValue "payload"
}

build() { "$cli" build "$@" --stub "$work/stub.dll" --uninstaller "$work/uninstall.exe"; }

count_volumes() { find "$1" -maxdepth 1 -name 'Setup*.Cab' | wc -l; }

case "$scenario" in
demo)
    # The example project, moved away from the repository: its paths are relative.
    make_runtime
    cp -r "$source_dir/examples/Demo" "$work/Demo"
    rm -rf "$work/Demo/Release"
    SOURCE_DATE_EPOCH=1700000000 build "$work/Demo/Demo.QBS" -o "$work/out1" >/dev/null
    SOURCE_DATE_EPOCH=1700000000 build "$work/Demo/Demo.QBS" -o "$work/out2" >/dev/null
    cmp "$work/out1/Demo.exe" "$work/out2/Demo.exe" || fail "two builds with SOURCE_DATE_EPOCH differ"
    [ ! -e "$work/Demo/Release" ] || fail "an output folder was given, yet Release was made"
    ls "$work/Demo" | grep -q -e '~TempFile' -e '\.Language$' && fail "temporary files left beside the project"
    "$cli" verify "$work/out1/Demo.exe" >/dev/null
    "$cli" inspect "$work/out1/Demo.exe" > "$work/inspect.txt"
    grep -q '^Build tag: .*20231114221320$' "$work/inspect.txt" || fail "build tag without the fixed date"
    grep -q '2412 ExtractFiles' "$work/inspect.txt" || fail "no task 2412 in the build script"
    grep -q 'K - .*\[TempFileDir\]\\~Quillbundle-SoftDoc.HTM' "$work/inspect.txt" || fail "no licence side file"
    grep -q "^      Language = 804,404,409$" "$work/inspect.txt" || fail "inspect does not show the settings of the build script"
    "$cli" extract "$work/out1/Demo.exe" "$work/x" >/dev/null
    diff -r "$work/Demo/payload" "$work/x/InstallDir" || fail "extracted files differ from the payload"
    cmp "$work/Demo/licence.htm" "$work/x/TempFileDir/~Quillbundle-SoftDoc.HTM"
    cmp "$work/Demo/readme.htm" "$work/x/TempFileDir/~Quillbundle-SoftReadme.HTM"
    cmp "$work/uninstall.exe" "$work/x/Windows Directory/Quil-UnInstall.exe"
    # The project's icon replaced the stub's image.
    python3 - "$work/out1/Demo.exe" "$work/Demo/demo.ico" <<'PY' || fail "the icon is not in the installer"
import sys
installer = open(sys.argv[1], "rb").read()
icon = open(sys.argv[2], "rb").read()
sys.exit(0 if installer[1200:1200 + 2216] == icon[22:] else 1)
PY
    ;;
volumes)
    make_runtime
    make_project 40000
    mkdir -p "$work/project/payload/sub/deeper" "$work/project/payload/empty"
    head -c 150000 /dev/urandom > "$work/project/payload/random.bin"
    seq 1 20000 > "$work/project/payload/sub/numbers.txt"
    cp "$work/project/payload/random.bin" "$work/project/payload/sub/deeper/copy.bin"
    printf 'x' > "$work/project/payload/sub/deeper/one.txt"
    : > "$work/project/payload/.hidden"
    # Volume files of an earlier, larger build of this installer go; other files of the folder stay.
    mkdir -p "$work/out"
    echo keep > "$work/out/Setup.dll"
    head -c 200000 /dev/urandom > "$work/project/payload/extra.bin"
    build "$work/project/Sample.QBS" -o "$work/out" > /dev/null
    larger=$(count_volumes "$work/out")
    rm "$work/project/payload/extra.bin"
    build "$work/project/Sample.QBS" -o "$work/out" > "$work/build.txt"
    [ "$(count_volumes "$work/out")" -lt "$larger" ] || fail "the earlier build's extra volume files were left"
    [ "$(cat "$work/out/Setup.dll")" = keep ] || fail "Setup.dll was touched"
    # A volume file of another package is never deleted: the build refuses, naming it.
    echo "another package" > "$work/out/Setup99.Cab"
    cp "$work/out/Sample.exe" "$work/Sample.before"
    if build "$work/project/Sample.QBS" -o "$work/out" 2> "$work/err.txt" > /dev/null; then
        fail "built beside another package's volume file"
    fi
    grep -q 'Setup99.Cab' "$work/err.txt" || fail "the other volume file is not named: $(cat "$work/err.txt")"
    cmp "$work/out/Sample.exe" "$work/Sample.before" || fail "the refused build changed the installer"
    [ "$(cat "$work/out/Setup99.Cab")" = "another package" ] || fail "another package's volume was touched"
    rm "$work/out/Setup99.Cab"
    volumes=$(count_volumes "$work/out")
    [ "$volumes" -ge 3 ] || fail "expected several volume files, got $volumes"
    grep -q "and $volumes volume files" "$work/build.txt" || fail "the summary does not count the volumes"
    # Through a file: grep -q stops reading at its match, and inspect's later writes would end in SIGPIPE.
    "$cli" inspect "$work/out/Sample.exe" > "$work/inspect.txt"
    grep -q '^Volume size: 40000$' "$work/inspect.txt" || fail "inspect shows no volume size"
    "$cli" verify "$work/out/Sample.exe" >/dev/null
    "$cli" extract "$work/out/Sample.exe" "$work/x" >/dev/null
    diff -r "$work/project/payload" "$work/x/InstallDir" || fail "extracted files differ from the payload"
    # A damaged volume is found; a missing one stops every reader.
    python3 - "$work/out/Setup2.Cab" <<'PY'
import sys
with open(sys.argv[1], "r+b") as f:
    f.seek(20000); b = f.read(1); f.seek(20000); f.write(bytes([b[0] ^ 0xFF]))
PY
    if "$cli" verify "$work/out/Sample.exe" 2>/dev/null; then fail "verify missed a damaged volume"; fi
    mv "$work/out/Setup3.Cab" "$work/Setup3.Cab"
    if "$cli" inspect "$work/out/Sample.exe" >/dev/null 2>&1; then fail "inspect accepted a missing volume"; fi
    ;;
failures)
    make_runtime
    make_project 671088640
    mkdir -p "$work/project/payload"
    echo data > "$work/project/payload/a.txt"
    # No stub in the program folder: a plain message and a failure. The program folder is a copy
    # of the real one without the installer runtime.
    mkdir -p "$work/program"
    for entry in "$(dirname "$cli")"/*; do
        case "$(basename "$entry")" in Setup.dll | Quil-UnInstall.exe) ;; *) ln -s "$entry" "$work/program/" ;; esac
    done
    if QUILLBUNDLE_PROGRAM_DIR="$work/program" "$cli" build "$work/project/Sample.QBS" \
        --uninstaller "$work/uninstall.exe" 2> "$work/err.txt"; then
        fail "built without a stub"
    fi
    grep -q 'Setup.dll not found in the program folder.*pass --stub FILE' "$work/err.txt" || fail "unclear stub message"
    # A file that cannot be read: exit code 1, the file named, no installer left.
    ln -s nowhere "$work/project/payload/broken.dll"
    if build "$work/project/Sample.QBS" -o "$work/out" 2> "$work/err.txt"; then fail "built with a broken file"; fi
    grep -q 'broken.dll' "$work/err.txt" || fail "the broken file is not named: $(cat "$work/err.txt")"
    [ ! -e "$work/out/Sample.exe" ] || fail "a failed build left its installer"
    rm "$work/project/payload/broken.dll"
    # A volume size that is not a number.
    set_field "$work/project/Sample.QBS" 2401 GetAllVar DiskSize "lots"
    if build "$work/project/Sample.QBS" -o "$work/out" 2> "$work/err.txt"; then fail "built with DiskSize lots"; fi
    grep -q 'lots' "$work/err.txt" || fail "the volume size is not named"
    [ ! -e "$work/out/Sample.exe" ] || fail "a failed build left its installer"
    # Extraction never leaves its folder: a package whose target climbs out is refused whole.
    set_field "$work/project/Sample.QBS" 2401 GetAllVar DiskSize "671088640"
    build "$work/project/Sample.QBS" -o "$work/out" >/dev/null
    mkdir -p "$work/x"
    ln -s "$work/elsewhere" "$work/x/InstallDir"
    if "$cli" extract "$work/out/Sample.exe" "$work/x" 2> "$work/err.txt"; then fail "extracted through a link"; fi
    [ ! -e "$work/elsewhere" ] || fail "extraction wrote outside its folder"
    ;;
solid)
    # Solid blocks across volumes: identical files in and across blocks, empty files, a file
    # larger than a block, program code for the filter; read back whole and refused when damaged.
    make_runtime
    make_project 3000000
    p="$work/project/payload"
    mkdir -p "$p/bin" "$p/doc/sub" "$p/empty"
    cp "$cli" "$p/bin/program"
    seq 1 400000 > "$p/doc/numbers.txt"
    head -c 300000 /dev/urandom > "$p/doc/random.bin"
    for i in 1 2 3; do cp "$p/doc/random.bin" "$p/doc/sub/copy$i.bin"; done
    cp "$p/bin/program" "$p/program-again"
    : > "$p/empty/nothing.txt"
    : > "$p/zero.dat"
    printf 'x' > "$p/doc/one.txt"
    if build "$work/project/Sample.QBS" -o "$work/bad" --method solid --level 10 2> "$work/err.txt" >/dev/null; then
        fail "level 10 was taken for the solid method"
    fi
    grep -q 'from 1 to 9 with the solid method' "$work/err.txt" || fail "the level range is not named: $(cat "$work/err.txt")"
    build "$work/project/Sample.QBS" -o "$work/out" --method solid --level 1 > /dev/null
    build "$work/project/Sample.QBS" -o "$work/deflate" --method deflate > /dev/null
    [ "$(count_volumes "$work/out")" -ge 1 ] || fail "expected volume files"
    solid_size=$(cat "$work/out"/* | wc -c)
    deflate_size=$(cat "$work/deflate"/* | wc -c)
    [ "$solid_size" -lt "$deflate_size" ] || fail "solid ($solid_size) is not smaller than deflate ($deflate_size)"
    "$cli" verify "$work/out/Sample.exe" > /dev/null
    "$cli" extract "$work/out/Sample.exe" "$work/x" > /dev/null
    diff -r "$p" "$work/x/InstallDir" || fail "extracted files differ from the payload"
    # The copies share the range of their block: one block, several records.
    "$cli" inspect "$work/out/Sample.exe" > "$work/inspect.txt"
    ranges=$(grep -e 'copy[0-9].bin$' -e 'random.bin$' "$work/inspect.txt" | awk '{print $1, $2}' | sort -u | wc -l)
    [ "$ranges" -eq 1 ] || fail "identical files do not share one range ($ranges)"
    # A damaged byte inside a block is found by the validation and nothing is extracted.
    cp -r "$work/out" "$work/damaged"
    python3 - "$work/damaged/Setup2.Cab" <<'PY'
import sys
data = bytearray(open(sys.argv[1], 'rb').read())
data[len(data) // 2] ^= 0x55
open(sys.argv[1], 'wb').write(data)
PY
    if "$cli" verify "$work/damaged/Sample.exe" > "$work/verify.txt" 2>&1; then
        fail "a damaged solid block passed verify"
    fi
    if "$cli" extract "$work/damaged/Sample.exe" "$work/y" > /dev/null 2>&1; then
        fail "a damaged solid block was extracted"
    fi
    [ ! -e "$work/y/InstallDir" ] || fail "files were extracted from a damaged package"
    ;;
patterns)
    # Exclusion patterns leave files and folders out, before their names are checked; without
    # them a name Windows cannot hold stops the build with a message that offers the entry.
    make_runtime
    make_project 671088640
    p="$work/project/payload"
    mkdir -p "$p/sub/.git" "$p/man" "$p/文档/临时" "$p/Cache"
    for f in app.exe app.pdb sub/x.PDB sub/keep.txt sub/.git/HEAD notes.txt~ 文档/说明.txt 文档/临时/x.txt \
        man/ls.1 "man/Algorithm::Diff.3pm.gz" Cache/a.bin; do
        echo "$f" > "$p/$f"
    done
    if build "$work/project/Sample.QBS" -o "$work/out" 2> "$work/err.txt" > /dev/null; then
        fail "built with a name Windows cannot hold"
    fi
    grep -qF 'bound folder [InstallDir] (payload)' "$work/err.txt" || fail "the bound folder is not named: $(cat "$work/err.txt")"
    grep -qF 'add [InstallDir]\man\Algorithm::Diff.3pm.gz to the file filter list' "$work/err.txt" ||
        fail "no filter entry is offered: $(cat "$work/err.txt")"
    add_filter "$work/project/Sample.QBS" '*.pdb' '.git\' '*~' '[InstallDir]\文档\临时\' \
        '[InstallDir]\man\*.gz' '[installdir]\cache\'
    "$cli" show "$work/project/Sample.QBS" > /dev/null
    build "$work/project/Sample.QBS" -o "$work/out" > /dev/null
    "$cli" verify "$work/out/Sample.exe" > /dev/null
    "$cli" extract "$work/out/Sample.exe" "$work/x" > /dev/null
    (cd "$work/x/InstallDir" && find . -type f | sort) > "$work/files.txt"
    printf '%s\n' ./app.exe ./man/ls.1 ./sub/keep.txt ./文档/说明.txt > "$work/expected.txt"
    diff "$work/expected.txt" "$work/files.txt" || fail "the packed files are not those the patterns leave"
    [ ! -e "$work/x/InstallDir/Cache" ] && [ ! -e "$work/x/InstallDir/sub/.git" ] || fail "a left-out folder was made"
    # The patterns travel in the build script.
    "$cli" inspect "$work/out/Sample.exe" > "$work/inspect.txt"
    grep -qF '[InstallDir]\man\*.gz' "$work/inspect.txt" || fail "the build script lacks the patterns"
    ;;
interrupt)
    make_runtime
    make_project 1000000
    mkdir -p "$work/project/payload" "$work/tmp"
    for i in $(seq 1 60); do head -c 400000 /dev/urandom > "$work/project/payload/f$i.bin"; done
    # SIGINT, SIGTERM and SIGHUP cancel alike; a second signal, which ends the process at once,
    # still removes everything the build made: installer, volume files and temporary files.
    for signals in INT TERM HUP "INT INT" "TERM HUP"; do
        TMPDIR="$work/tmp" "$cli" build "$work/project/Sample.QBS" -o "$work/out" --stub "$work/stub.dll" \
            --uninstaller "$work/uninstall.exe" 2> "$work/err.txt" > /dev/null &
        pid=$!
        for _ in $(seq 1 500); do grep -q '10%' "$work/err.txt" 2>/dev/null && break; sleep 0.01; done
        for signal in $signals; do kill -"$signal" "$pid"; done
        rc=0
        wait "$pid" || rc=$?
        [ "$rc" -eq 130 ] || fail "a build ended by $signals gave exit code $rc: $(cat "$work/err.txt")"
        if [ "$signals" = "${signals% *}" ]; then
            grep -q 'cancelled' "$work/err.txt" || fail "no cancel message after $signals"
        fi
        [ ! -e "$work/out/Sample.exe" ] || fail "the build ended by $signals left its installer"
        [ "$(count_volumes "$work/out")" -eq 0 ] || fail "the build ended by $signals left volume files"
        [ -z "$(ls -A "$work/tmp")" ] || fail "the build ended by $signals left temporary files: $(ls -A "$work/tmp")"
    done
    ;;
*)
    fail "unknown scenario $scenario"
    ;;
esac
echo "e2e $scenario: passed"

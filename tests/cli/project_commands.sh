#!/usr/bin/env bash
# new, show and upgrade through the command line: exit codes, messages and the files written.
set -u
cli="$1"
fixtures="$2"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# new: the template in the current format, named as asked.
"$cli" new Demo -o "$work/Demo.QBS" || fail "new exited $?"
head -3 "$work/Demo.QBS" | tr -d '\r' > "$work/head.txt"
printf '%s\n' '<?xml version="1.0" encoding="GB2312"?>' '<InstallProject>' '<Version>Quillbundle5.40</Version>' \
    | diff -q - "$work/head.txt" >/dev/null || fail "new: header lines"
grep -q $'^<ProjectName>Demo</ProjectName>\r$' "$work/Demo.QBS" || fail "new: project name"
grep -q $'^<InstallPath>\\[Program Files\\]\\\\Demo</InstallPath>\r$' "$work/Demo.QBS" || fail "new: install path"
ids=$(grep -o '^<Task ID="[0-9]*"' "$work/Demo.QBS" | grep -o '[0-9]*' | tr '\n' ' ')
[ "$ids" = "2401 2002 2003 2004 2006 2007 2008 2009 2010 2402 2403 2404 2405 2406 2407 2414 2413 2408 2409 2415 2410 2411 2412 " ] \
    || fail "new: task order was '$ids'"
[ "$(grep -c $'\r$' "$work/Demo.QBS")" = "$(wc -l < "$work/Demo.QBS")" ] || fail "new: every line ends in CR LF"

# show: readable text of the project.
out=$("$cli" show "$work/Demo.QBS") || fail "show exited $?"
grep -q '^Project: Demo$' <<<"$out" || fail "show: project line"
grep -q '^  \[InstallDir\]=$' <<<"$out" || fail "show: bound folders"
grep -q '^Languages:' <<<"$out" || fail "show: languages"
grep -q '^Components:' <<<"$out" || fail "show: components"

# upgrade: a 5.0 file gains 2415, 2414, 2413 after 2407, and Chinese text survives.
"$cli" upgrade "$fixtures/Legacy50.QBI" -o "$work/Legacy.QBS" || fail "upgrade exited $?"
ids=$(grep -o '^<Task ID="[0-9]*"' "$work/Legacy.QBS" | grep -o '[0-9]*' | tr '\n' ' ')
[ "$ids" = "2401 2002 2402 2403 2404 2405 2406 2407 2415 2414 2413 2408 2409 2410 2411 2412 " ] \
    || fail "upgrade: task order was '$ids'"
sed -n 3p "$work/Legacy.QBS" | grep -q 'Quillbundle5.40' || fail "upgrade: version line"
iconv -f GB18030 -t UTF-8 "$work/Legacy.QBS" | grep -q '<ProjectName>旧版演示</ProjectName>' || fail "upgrade: Chinese name"

# Re-saving a saved file gives identical bytes.
"$cli" upgrade "$work/Legacy.QBS" -o "$work/Again.QBS" || fail "re-save exited $?"
cmp -s "$work/Legacy.QBS" "$work/Again.QBS" || fail "re-save changed bytes"
cp "$work/Demo.QBS" "$work/Demo2.QBS"
"$cli" upgrade "$work/Demo2.QBS" || fail "in-place re-save exited $?"
cmp -s "$work/Demo.QBS" "$work/Demo2.QBS" || fail "in-place re-save changed bytes"

# Reading never writes: show leaves an empty project file empty; upgrade writes only its output.
: > "$work/Empty.QBS"
out=$("$cli" show "$work/Empty.QBS") || fail "show of an empty file exited $?"
grep -q '^Project: Empty$' <<<"$out" || fail "show of an empty file: project line"
[ -s "$work/Empty.QBS" ] && fail "show wrote into an empty project file"
"$cli" upgrade "$work/Empty.QBS" -o "$work/FromEmpty.QBS" || fail "upgrade of an empty file exited $?"
[ -s "$work/Empty.QBS" ] && fail "upgrade -o wrote into its empty input"
grep -q $'^<ProjectName>Empty</ProjectName>\r$' "$work/FromEmpty.QBS" || fail "upgrade of an empty file: name"

# Saving through a symbolic link updates the file it leads to and keeps the link.
mkdir "$work/real"
cp "$fixtures/Legacy50.QBI" "$work/real/Linked.QBS"
ln -s real/Linked.QBS "$work/Linked.QBS"
"$cli" upgrade "$work/Linked.QBS" || fail "upgrade through a link exited $?"
[ -L "$work/Linked.QBS" ] || fail "upgrade replaced the link"
sed -n 3p "$work/real/Linked.QBS" | grep -q 'Quillbundle5.40' || fail "upgrade through a link: target not saved"
[ "$(ls -A "$work/real")" = "Linked.QBS" ] || fail "upgrade through a link left files: $(ls -A "$work/real")"

# Pipes and devices are never read as projects nor written over (timeout: a pipe must not block).
# /dev/null is reached through a link, so that a faulty build replaces the link, not the device.
mkfifo "$work/pipe.QBS"
ln -s /dev/null "$work/null.QBS"
for special in "$work/pipe.QBS" "$work/null.QBS"; do
    for command in "show $special" "upgrade $special" "upgrade $fixtures/Legacy50.QBI -o $special" \
                   "new Demo -o $special"; do
        # shellcheck disable=SC2086
        err=$(timeout 20 "$cli" $command 2>&1 >/dev/null) && fail "$command: exit code 0"
        grep -q "not a regular file" <<<"$err" || fail "$command: message was '$err'"
    done
done
[ -p "$work/pipe.QBS" ] || fail "the pipe was replaced"
[ -L "$work/null.QBS" ] || fail "the link to /dev/null was replaced"

# Errors: a clear message and a non-zero exit code.
expect_error() {
    local what="$1" pattern="$2"; shift 2
    local err
    err=$("$@" 2>&1 >/dev/null) && fail "$what: exit code 0"
    grep -q "$pattern" <<<"$err" || fail "$what: message was '$err'"
}
expect_error "missing file" "cannot open" "$cli" show "$work/none.QBS"
printf '<?xml?>\r\n<InstallProject>\r\n<Version>Quillbundle9.9</Version>\r\n</InstallProject>\r\n' > "$work/new.QBS"
expect_error "newer version" "文件格式不兼容" "$cli" upgrade "$work/new.QBS"
expect_error "no output" "usage" "$cli" new Demo
expect_error "unknown command" "unknown command" "$cli" frobnicate
expect_error "unwritable output" "No temporary file can be made in the folder" "$cli" new Demo -o "$work/no/such/dir/x.QBS"
expect_error "bad name" "cannot hold" "$cli" new $'a<b' -o "$work/bad.QBS"
[ -e "$work/bad.QBS" ] && fail "bad name: file written"

# A damaged project (cut in half): build refuses it, upgrade never writes over it and names
# what is missing when it writes a copy.
"$cli" new Cut -o "$work/Cut.QBS" || fail "new Cut exited $?"
head -c "$(($(stat -c %s "$work/Cut.QBS") / 2))" "$work/Cut.QBS" >"$work/Half.QBS"
cp "$work/Half.QBS" "$work/Half.orig"
expect_error "damaged build" "Half.QBS is damaged: .*</InstallProject>" "$cli" build "$work/Half.QBS" -o "$work/out"
[ -e "$work/out/Cut.exe" ] && fail "damaged build: installer written"
expect_error "damaged upgrade in place" "is damaged" "$cli" upgrade "$work/Half.QBS"
cmp -s "$work/Half.QBS" "$work/Half.orig" || fail "damaged upgrade: the original was written over"
err=$("$cli" upgrade "$work/Half.QBS" -o "$work/Rescued.QBS" 2>&1 >/dev/null) || fail "damaged upgrade -o exited $?"
grep -q "warning: the project file .*Half.QBS is damaged" <<<"$err" || fail "damaged upgrade -o: message was '$err'"

echo "$((failures == 0 ? 1 : 0)) passed, $failures failed"
[ "$failures" -eq 0 ]

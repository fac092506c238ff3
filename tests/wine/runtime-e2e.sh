#!/usr/bin/env bash
# The installer's steps after the files and the uninstaller under wine, in one prefix: a fixture
# project with registry entries, shortcuts, a font, a component, programs before and after the
# install, a clean-up list and the uninstall settings; a second product that shares the font
# and the uninstaller, installed twice; silent installs and uninstalls and what they leave; the
# log's digest in the registry, a changed log refused, another folder refused, and a newer
# uninstaller kept.
# Usage: runtime-e2e.sh CLI SOURCE_DIR TEMPLATE_PREFIX FIXTURE_DIR
set -euo pipefail

cli=$1
source_dir=$2
template=$3
fixtures=$4
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-wine-XXXXXX")
cleanup() { stop_prefix; rm -rf "$work"; }
trap cleanup EXIT
[ -n "${QB_KEEP_WORK:-}" ] && trap - EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

font="$work/QbTestSans.ttf"
make_test_font "$font" || { echo "SKIP: DejaVuSans.ttf is missing (scripts/setup installs fonts-dejavu-core)"; exit 77; }
[ -f "$fixtures/qbmarker.exe" ] || fail "no fixture programs in $fixtures"

use_prefix_copy "$template" "$work/prefix"
drive_c="$work/prefix/drive_c"
# Exit codes (docs/installer-runtime.md).
readonly EXIT_BAD_COMMAND_LINE=2
readonly EXIT_PRE_INSTALL_STOP=7
readonly UNINSTALL_UNTRUSTED=5
export QB_MARKER_DIR='C:\markers'
mkdir -p "$drive_c/markers"
readonly TEST_KEY='HKLM\Software\QuillbundleTest'
readonly UNINSTALL_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
readonly FONTS_KEY='HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts'
readonly SHARED_KEY='HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs'
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"
desktop="$drive_c/users/Public/Desktop"

# The data of a registry value as `wine reg query` shows it; empty when it is missing.
reg_value() {
    wine reg query "$1" /v "$2" 2>/dev/null | tr -d '\r' | awk -v name="$2" '
        { line = $0; sub(/^ +/, "", line) }
        index(line, name " ") == 1 {
            line = substr(line, length(name) + 1); sub(/^ +REG_[A-Z_]+ */, "", line); print line; found = 1
        }
        END { exit found ? 0 : 1 }' || true
}
reg_key_exists() { wine reg query "$1" > /dev/null 2>&1; }
expect_value() {
    local got
    got=$(reg_value "$1" "$2")
    [ "$got" = "$3" ] || fail "$1 $2 is '$got', expected '$3'"
}

# Makes a project $1 in $work/$1 whose payload is $work/$1/payload; the rest by edit_project.
make_project() {
    mkdir -p "$work/$1/payload"
    "$cli" new "$1" -o "$work/$1/$1.QBS"
}

# Edits a project file: sets fields of task 2401 and 2402 and appends subtasks to tasks, from
# the JSON on standard input: {"fields": {"Name": "value"}, "subtasks": [[task, type, id, [[field, value], ...]]]}.
edit_project() {
    python3 - "$1" "$(cat)" <<'PY'
import json, sys
path = sys.argv[1]
values = json.loads(sys.argv[2])
lines = open(path, "rb").read().decode("ascii").split("\r\n")
for name, value in values.get("fields", {}).items():
    for i, line in enumerate(lines):
        if line.startswith("<%s>" % name):
            lines[i] = "<%s>%s</%s>" % (name, value, name)
            break
    else:
        # A field the template does not write goes into task 2401's first subtask.
        at = lines.index('<SubTask ID="10001" Type="GetAllVar">')
        lines.insert(at + 1, "<%s>%s</%s>" % (name, value, name))
for task, kind, sub_id, fields in values.get("subtasks", []):
    start = next(i for i, l in enumerate(lines) if l.startswith('<Task ID="%s"' % task))
    end = lines.index("</Task>", start)
    lines[end:end] = ['<SubTask ID="%s" Type="%s">' % (sub_id, kind)] + \
        ["<%s>%s</%s>" % (f, v, f) for f, v in fields] + ["</SubTask>"]
open(path, "wb").write("\r\n".join(lines).encode("ascii"))
PY
}

# The product Alpha: every step.
make_project Alpha
p="$work/Alpha/payload"
mkdir -p "$p/bin" "$p/fonts" "$work/Alpha/side"
cp "$fixtures/qbmarker.exe" "$p/app.exe"
cp "$fixtures/qbmarker.exe" "$p/bin/post.exe"
cp "$fixtures/qbcomponent.dll" "$p/bin/qbcomponent.dll"
cp "$font" "$p/fonts/DejaVuSans.ttf"
cp "$fixtures/qbmarker.exe" "$work/Alpha/side/pre.exe"
cp "$fixtures/qbmarker.exe" "$work/Alpha/side/unex.exe"
echo "as installed" > "$p/readme.txt"
echo "packed settings" > "$p/settings.ini"
echo "scratch" > "$p/temp.txt"
reg() { echo "[\"2406\", \"Registry\", \"999999\", [[\"RegRootKey\", \"$1\"], [\"RegSubKey\", \"$2\"], [\"RegVarName\", \"$3\"], [\"RegVarValue\", \"$4\"], [\"RegDataType\", \"$5\"], [\"RegOperType\", \"$6\"], [\"IsOnlyToKey\", \"$7\"], [\"IsToDelete\", \"$8\"]]]"; }
edit_project "$work/Alpha/Alpha.QBS" <<JSON
{"fields": {"CompanyDesc": "Example Co", "ProductVersion": "2.5", "Language": "409", "PathValue": "payload",
            "ProvideForInstall": "$work/Alpha/side/pre.exe", "UnInstallEx": "$work/Alpha/side/unex.exe",
            "CreateUnInstall2": "1"},
 "subtasks": [
  ["2404", "GetValue", "10001", [["Description", "Alpha Apps"]]],
  ["2404", "CreateShortcutMenu", "10002", [["Description", "Alpha App"], ["File", "app.exe"], ["Folder", "[InstallDir]"],
     ["Parameter", "--flag [InstallDir]"], ["IconFile", "[InstallDir]\\\\app.exe"], ["IsToFileLinkGroup", "1"],
     ["IsToDesktop", "1"], ["IsToStartup", "0"], ["IsToQuickLaunch", "0"], ["IsSpecExec", "0"], ["SpecExecDesc", ""]]],
  ["2404", "CreateShortcutMenu", "10003", [["Description", "Alpha Later"], ["File", "app.exe"], ["Folder", "[InstallDir]"],
     ["Parameter", ""], ["IconFile", ""], ["IsToFileLinkGroup", "1"], ["IsToDesktop", "0"], ["IsToStartup", "0"],
     ["IsToQuickLaunch", "0"], ["IsSpecExec", "1"], ["SpecExecDesc", "[CreateToProgramFolder]"]]],
  ["2405", "GetValue", "10001", [["File", "[InstallDir]\\\\bin\\\\qbcomponent.dll/1"]]],
  $(reg HKEY_LOCAL_MACHINE '\\Software\\QuillbundleTest\\Alpha' Path '[InstallDir]\\app.exe' 0 0 0 1),
  $(reg HKEY_LOCAL_MACHINE '\\Software\\QuillbundleTest\\Alpha' Count 0x1F 1 0 0 1),
  $(reg HKEY_LOCAL_MACHINE '\\Software\\QuillbundleTest\\Alpha' Negative -1 1 0 0 1),
  $(reg HKEY_LOCAL_MACHINE '\\Software\\QuillbundleTest\\Alpha' Blob '01 02 ab' 2 0 0 1),
  $(reg HKEY_CURRENT_USER '\\Software\\QuillbundleTest\\KeyOnly' '' '' 0 0 1 1),
  $(reg HKEY_LOCAL_MACHINE '\\Software\\QuillbundleTest\\Stays' Value kept 0 0 0 0),
  $(reg HKEY_LOCAL_MACHINE '\\Software\\QuillbundleTest\\Old' Gone '' 0 1 0 1),
  ["2407", "GetValue", "10001", [["File", "[InstallDir]\\\\fonts\\\\DejaVuSans.ttf"]]],
  ["2413", "GetValue", "10001", [["File", "[InstallDir]\\\\settings.ini"]]],
  ["2409", "GetValue", "10001", [["File", "[InstallDir]\\\\temp.txt"]]],
  ["2415", "GetValue", "10001", [["File", "[InstallDir]\\\\bin\\\\post.exe"]]]
 ]}
JSON
"$cli" build "$work/Alpha/Alpha.QBS" -o "$work/Alpha/out" > "$work/build.txt" || fail "Alpha does not build: $(cat "$work/build.txt")"

# The product Beta shares the font and the uninstaller.
make_project Beta
mkdir -p "$work/Beta/payload"
cp "$font" "$work/Beta/payload/DejaVuSans.ttf"
echo "beta" > "$work/Beta/payload/beta.txt"
edit_project "$work/Beta/Beta.QBS" <<JSON
{"fields": {"CompanyDesc": "Example Co", "Language": "409", "PathValue": "payload"},
 "subtasks": [["2407", "GetValue", "10001", [["File", "[InstallDir]\\\\DejaVuSans.ttf"]]]]}
JSON
"$cli" build "$work/Beta/Beta.QBS" -o "$work/Beta/out" > "$work/build.txt" || fail "Beta does not build"

# The program before installing stops the install when it ends with 0.
rc=0; QB_MARKER_EXIT=0 timeout 120 wine "$work/Alpha/out/Alpha.exe" /S '/D=C:\Alpha' 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_PRE_INSTALL_STOP" ] || fail "a stopping program gave exit code $rc: $(cat "$work/err.txt")"
[ ! -e "$drive_c/Alpha" ] || fail "a stopped install made its folder"

# Another program of the user planted a link under the name the program before installing had
# in the shared temporary folder: the installer writes it to a private folder of its own instead.
temp_dir=$(winepath -u "$(wine cmd /c echo %TEMP% 2>/dev/null | tr -d '\r')" 2>/dev/null)
[ -n "$temp_dir" ] || fail "no temporary folder in the prefix"
mkdir -p "$temp_dir"
echo victim > "$drive_c/windows/victim.ini"
ln -sf "$drive_c/windows/victim.ini" "$temp_dir/~Quillbundle-ProvideForInstall.exe"

# Alpha, silently: a settings file the user has is kept; a value to delete exists before.
mkdir -p "$drive_c/Alpha"
echo "the user's settings" > "$drive_c/Alpha/settings.ini"
wine reg add "$TEST_KEY\\Old" /v Gone /d here /f > /dev/null 2>&1
rc=0; run_wine "$work/Alpha/out/Alpha.exe" /S '/D=C:\Alpha' 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "Alpha's install ended with $rc: $(cat "$work/err.txt")"

grep -q '|$' "$drive_c/markers/ProvideForInstall.exe.txt" || fail "the program before installing did not run"
[ "$(grep -c . "$drive_c/markers/ProvideForInstall.exe.txt")" = 2 ] || fail "the program before installing ran not twice"
[ "$(cat "$drive_c/windows/victim.ini")" = victim ] || fail "the installer wrote through a planted link"
[ -z "$(find "$temp_dir" -maxdepth 1 -name 'Quillbundle-*')" ] || fail "the private folder stays after the run"
grep -qx 'C:\\Alpha\\bin|' "$drive_c/markers/post.exe.txt" || fail "the program after installing did not run in its folder"
[ ! -e "$drive_c/Alpha/temp.txt" ] || fail "the clean-up list was not applied"
[ "$(cat "$drive_c/Alpha/settings.ini")" = "the user's settings" ] || fail "a kept file was replaced"
[ ! -e "$drive_c/markers/unex.exe.txt" ] || fail "the uninstall program ran at install"

expect_value "$TEST_KEY\\Alpha" Path 'C:\Alpha\app.exe'
expect_value "$TEST_KEY\\Alpha" Count 0x1f
expect_value "$TEST_KEY\\Alpha" Negative 0xffffffff
expect_value "$TEST_KEY\\Alpha" Blob 0102AB
expect_value "$TEST_KEY\\Stays" Value kept
reg_key_exists 'HKCU\Software\QuillbundleTest\KeyOnly' || fail "the key-only entry made no key"
[ -z "$(reg_value "$TEST_KEY\\Old" Gone)" ] || fail "the delete entry left its value"
expect_value "$TEST_KEY\\Component" Registered 0x1

link="$start_menu/Alpha Apps/Alpha App.lnk"
[ -f "$link" ] || fail "no Start-menu shortcut: $(ls -R "$start_menu" | head -20)"
[ -f "$desktop/Alpha App.lnk" ] || fail "no desktop shortcut"
[ ! -e "$start_menu/Alpha Apps/Alpha Later.lnk" ] || fail "a silent install made an optional shortcut"
[ -f "$start_menu/Alpha Apps/Uninstall Alpha.lnk" ] || fail "no uninstall shortcut"
python3 - "$link" <<'PY' || fail "the shortcut does not hold its target and arguments"
import sys
data = open(sys.argv[1], "rb").read()
assert data[:4] == b"\x4c\x00\x00\x00", "not a shell link"
for text in ["C:\\Alpha\\app.exe", "--flag C:\\Alpha"]:
    assert text.encode("utf-16-le") in data or text.encode("ascii") in data, text
PY

[ -f "$drive_c/windows/Fonts/DejaVuSans.ttf" ] || fail "the font is not in the fonts folder"
# Listed under the full name of its name table, as Windows lists fonts.
expect_value "$FONTS_KEY" "QbTest Sans (TrueType)" DejaVuSans.ttf

entry="$UNINSTALL_KEY\\Alpha"
expect_value "$entry" DisplayName Alpha
expect_value "$entry" DisplayVersion 2.5
expect_value "$entry" Publisher "Example Co"
expect_value "$entry" InstallLocation 'C:\Alpha'
expect_value "$entry" QuietUninstallString 'C:\windows\Quil-UnInstall.exe /S C:\Alpha\Quil-Install-Alpha.log'
[ -n "$(reg_value "$entry" EstimatedSize)" ] || fail "no estimated size"
expect_value "$SHARED_KEY" 'C:\windows\Quil-UnInstall.exe' 0x1
# The log's digest is kept in the entry, which only administrators can write.
alpha_log="$drive_c/Alpha/Quil-Install-Alpha.log"
expect_value "$entry" QuilInstallLogSha256 "$(sha256sum "$alpha_log" | cut -c1-64 | tr a-f A-F)"
expect_value "$entry" QuilInstallLog 'C:\Alpha\Quil-Install-Alpha.log'

# Alpha once more, into another folder: refused, naming the folder it is in.
rc=0; run_wine "$work/Alpha/out/Alpha.exe" /S '/D=C:\Elsewhere' 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_BAD_COMMAND_LINE" ] || fail "an install into another folder ended with $rc"
grep -qF 'C:\Alpha' "$work/err.txt" || fail "the refusal does not name C:\Alpha: $(cat "$work/err.txt")"
[ ! -e "$drive_c/Elsewhere" ] || fail "the refused install made its folder"

# A changed log is refused with nothing done: lines that would delete a file outside the product
# and a whole key, start a program and load a library.
mkdir -p "$drive_c/victim"
echo "victim's file" > "$drive_c/victim/abs.txt"
wine reg add 'HKLM\Software\VictimVendor' /v Data /d here /f > /dev/null 2>&1
cp "$alpha_log" "$work/alpha-log"
printf 'File=C:\\victim\\abs.txt|14|%s\r\nRegKey=HKEY_LOCAL_MACHINE\\Software\\VictimVendor\r\nUninstallProgram=C:\\victim\\abs.txt\r\nComponent=C:\\Alpha\\bin\\qbcomponent.dll\r\n' \
    "$(python3 -c 'import zlib,sys; print("%08X" % zlib.crc32(open(sys.argv[1],"rb").read()))' "$drive_c/victim/abs.txt")" >> "$alpha_log"
rc=0; run_wine 'C:\windows\Quil-UnInstall.exe' /S 'C:\Alpha\Quil-Install-Alpha.log' 2> "$work/err.txt" || rc=$?
[ "$rc" = "$UNINSTALL_UNTRUSTED" ] || fail "a changed log gave exit code $rc: $(cat "$work/err.txt")"
grep -q 'cannot be trusted' "$work/err.txt" || fail "no clear message: $(cat "$work/err.txt")"
[ -f "$drive_c/victim/abs.txt" ] || fail "a changed log deleted a file outside the product"
expect_value 'HKLM\Software\VictimVendor' Data here
[ -f "$drive_c/Alpha/app.exe" ] || fail "a refused uninstall removed the product's files"
expect_value "$TEST_KEY\\Component" Registered 0x1
cp "$work/alpha-log" "$alpha_log"

# Beta, silently, into a folder with a blank: the uninstaller and the font are counted twice.
rc=0; run_wine "$work/Beta/out/Beta.exe" /S '/D=C:\Beta Folder' 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "Beta's install ended with $rc: $(cat "$work/err.txt")"
expect_value "$SHARED_KEY" 'C:\windows\Quil-UnInstall.exe' 0x2
expect_value "$SHARED_KEY" 'C:\windows\Fonts\DejaVuSans.ttf' 0x2

# The shared uninstaller has a version resource; one made newer stays when Beta is installed
# again (without /D=: into the folder it is in), and the counts stay.
uninstaller="$drive_c/windows/Quil-UnInstall.exe"
python3 - "$uninstaller" <<'PY' || fail "the uninstaller has no version resource"
import struct, sys
data = bytearray(open(sys.argv[1], "rb").read())
at = data.find(struct.pack("<II", 0xFEEF04BD, 0x00010000))
assert at >= 0 and at % 4 == 0 and struct.unpack_from("<II", data, at + 8) != (0, 0)
struct.pack_into("<II", data, at + 8, 0x00630063, 0x00630063)
open(sys.argv[1], "wb").write(data)
PY
newer=$(md5sum < "$uninstaller")
rc=0; run_wine "$work/Beta/out/Beta.exe" /S 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "Beta's second install ended with $rc: $(cat "$work/err.txt")"
[ "$(md5sum < "$uninstaller")" = "$newer" ] || fail "an older uninstaller replaced a newer one"
[ ! -e "$drive_c/Program Files/Beta" ] || fail "Beta's second install did not go where Beta is"
expect_value "$SHARED_KEY" 'C:\windows\Quil-UnInstall.exe' 0x2
expect_value "$SHARED_KEY" 'C:\windows\Fonts\DejaVuSans.ttf' 0x2

# Alpha's uninstall, silently, after the user changed a file.
echo "changed by the user" > "$drive_c/Alpha/readme.txt"
rc=0; run_wine 'C:\windows\Quil-UnInstall.exe' /S 'C:\Alpha\Quil-Install-Alpha.log' 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "Alpha's uninstall ended with $rc: $(cat "$work/err.txt")"
[ -f "$drive_c/markers/unex.exe.txt" ] || fail "the uninstall program did not run"
grep -q 'readme.txt: changed since the install' "$work/err.txt" || fail "the changed file is not reported: $(cat "$work/err.txt")"
[ "$(cat "$drive_c/Alpha/readme.txt")" = "changed by the user" ] || fail "a changed file was removed"
[ "$(cat "$drive_c/Alpha/settings.ini")" = "the user's settings" ] || fail "a kept file was removed"
left=$(cd "$drive_c/Alpha" && find . -type f | sort | tr '\n' ' ')
[ "$left" = "./readme.txt ./settings.ini " ] || fail "the uninstall left $left"
reg_key_exists "$TEST_KEY\\Alpha" && fail "the registry values and their key stay"
reg_key_exists 'HKCU\Software\QuillbundleTest\KeyOnly' && fail "the key-only entry stays"
expect_value "$TEST_KEY\\Stays" Value kept
[ -z "$(reg_value "$TEST_KEY\\Component" Registered)" ] || fail "the component was not unregistered"
[ ! -e "$start_menu/Alpha Apps" ] || fail "the Start-menu folder stays: $(ls "$start_menu/Alpha Apps")"
[ ! -e "$desktop/Alpha App.lnk" ] || fail "the desktop shortcut stays"
reg_key_exists "$entry" && fail "the uninstall entry stays"
[ -f "$drive_c/windows/Fonts/DejaVuSans.ttf" ] || fail "a font Beta uses was removed"
expect_value "$FONTS_KEY" "QbTest Sans (TrueType)" DejaVuSans.ttf
[ -f "$drive_c/windows/Quil-UnInstall.exe" ] || fail "the uninstaller Beta needs was removed"
expect_value "$SHARED_KEY" 'C:\windows\Quil-UnInstall.exe' 0x1

# Beta's uninstall still works and takes the shared uninstaller and font with it.
rc=0; run_wine 'C:\windows\Quil-UnInstall.exe' /S 'C:\Beta Folder\Quil-Install-Beta.log' 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "Beta's uninstall ended with $rc: $(cat "$work/err.txt")"
[ ! -e "$drive_c/Beta Folder" ] || fail "Beta's folder stays: $(ls -A "$drive_c/Beta Folder")"
[ ! -e "$drive_c/windows/Fonts/DejaVuSans.ttf" ] || fail "the font stays after its last product"
[ -z "$(reg_value "$FONTS_KEY" "QbTest Sans (TrueType)")" ] || fail "the font's registry value stays"
[ ! -e "$drive_c/windows/Quil-UnInstall.exe" ] || fail "the uninstaller stays after the last product"
[ -z "$(reg_value "$SHARED_KEY" 'C:\windows\Quil-UnInstall.exe')" ] || fail "the uninstaller's count stays"
echo "PASS: runtime"

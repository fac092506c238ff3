#!/usr/bin/env bash
# The installer's and the uninstaller's messages in Chinese under wine: a component that does not
# register gives its failure in Chinese (exit code 8), the uninstall shortcut is named in Chinese
# without a blank ("卸载Demo"), and a command line or package the stub cannot use is refused in
# Chinese before the package's own texts are read (the texts built into the stub).
# Usage: texts-zh.sh CLI TEMPLATE_PREFIX
set -euo pipefail

cli=$1
template=$2
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-wine-zh-XXXXXX")
cleanup() { stop_prefix; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
export LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8
readonly EXIT_BAD_COMMAND_LINE=2 EXIT_PACKAGE_DAMAGED=3 EXIT_STEP_FAILED=8

use_prefix_copy "$template" "$work/prefix"
drive_c="$work/prefix/drive_c"
start_menu="$drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs"

# A project whose component is no DLL at all: its registration fails after the files are in.
mkdir -p "$work/Demo/payload"
"$cli" new Demo -o "$work/Demo/Demo.QBS" > /dev/null
echo "no library" > "$work/Demo/payload/broken.dll"
echo "the program" > "$work/Demo/payload/app.txt"
python3 - "$work/Demo/Demo.QBS" <<'PY'
import sys
path = sys.argv[1]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
def field(name, value):
    at = next((i for i, l in enumerate(lines) if l.startswith("<%s>" % name)), None)
    if at is None:
        lines.insert(lines.index('<SubTask ID="10001" Type="GetAllVar">') + 1, "")
        at = lines.index('<SubTask ID="10001" Type="GetAllVar">') + 1
    lines[at] = "<%s>%s</%s>" % (name, value, name)
def subtask(task, kind, sub_id, fields):
    start = next(i for i, l in enumerate(lines) if l.startswith('<Task ID="%s"' % task))
    end = lines.index("</Task>", start)
    lines[end:end] = ['<SubTask ID="%s" Type="%s">' % (sub_id, kind)] + \
        ["<%s>%s</%s>" % (f, v, f) for f, v in fields] + ["</SubTask>"]
field("PathValue", "payload")
field("CreateUnInstall2", "1")
field("CompanyDesc", "Example Co")
field("Language", "804")
subtask("2404", "GetValue", "10001", [("Description", "Demo Apps")])
subtask("2405", "GetValue", "10001", [("File", "[InstallDir]\\broken.dll/1")])
open(path, "wb").write("\r\n".join(lines).encode("ascii"))
PY
"$cli" build "$work/Demo/Demo.QBS" -o "$work/out" > "$work/build.txt" || fail "Demo does not build: $(cat "$work/build.txt")"

rc=0; run_wine "$work/out/Demo.exe" /S '/D=C:\Demo' 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_STEP_FAILED" ] || fail "the failing component gave exit code $rc: $(cat "$work/err.txt")"
grep -q '无法注册组件C:\\Demo\\broken.dll：' "$work/err.txt" || fail "the failure is not in Chinese: $(cat "$work/err.txt")"
grep -q 'Demo安装程序: ' "$work/err.txt" || fail "the caption is not in Chinese: $(cat "$work/err.txt")"
if grep -q 'cannot\|registered' "$work/err.txt"; then fail "English in the failure: $(cat "$work/err.txt")"; fi
[ -f "$start_menu/Demo Apps/卸载Demo.lnk" ] ||
    fail "no uninstall shortcut named in Chinese: $(ls "$start_menu/Demo Apps" 2>&1)"

# The uninstall removes it, and speaks Chinese too.
rc=0; run_wine 'C:\windows\Quil-UnInstall.exe' /S 'C:\Demo\Quil-Install-Demo.log' 2> "$work/err.txt" || rc=$?
[ "$rc" = 0 ] || fail "the uninstall ended with $rc: $(cat "$work/err.txt")"
[ ! -e "$start_menu/Demo Apps/卸载Demo.lnk" ] || fail "the uninstall left its shortcut"
# The uninstaller went with the last product; the program folder's copy tells a missing log.
mkdir -p "$drive_c/qbtools"
cp "$(dirname "$cli")/Quil-UnInstall.exe" "$drive_c/qbtools/"
rc=0; run_wine 'C:\qbtools\Quil-UnInstall.exe' /S 'C:\Demo\Quil-Install-Demo.log' 2> "$work/err.txt" || rc=$?
[ "$rc" != 0 ] || fail "an uninstall without its log succeeded"
grep -q '无法读取安装日志C:\\Demo\\Quil-Install-Demo.log' "$work/err.txt" || fail "a missing log is not told in Chinese: $(cat "$work/err.txt")"

# Before the package's texts: a switch the stub does not know, and a package cut short.
rc=0; run_wine "$work/out/Demo.exe" /S /X 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_BAD_COMMAND_LINE" ] || fail "an unknown switch gave exit code $rc"
grep -q '无法识别命令行：/X' "$work/err.txt" || fail "the command line is not refused in Chinese: $(cat "$work/err.txt")"
head -c "$(($(stat -c %s "$work/out/Demo.exe") - 200))" "$work/out/Demo.exe" > "$work/Cut.exe"
rc=0; run_wine "$work/Cut.exe" /S 2> "$work/err.txt" || rc=$?
[ "$rc" = "$EXIT_PACKAGE_DAMAGED" ] || fail "a package cut short gave exit code $rc"
grep -q '安装包已经损坏或不完整' "$work/err.txt" || fail "the damage is not told in Chinese: $(cat "$work/err.txt")"
echo "the installer and the uninstaller speak Chinese"

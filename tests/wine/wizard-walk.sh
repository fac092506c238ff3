#!/usr/bin/env bash
# The installer's wizard under wine and Xvfb: a package whose project shows every page and has a
# step of every kind after the files is walked through with keys, in one language, with a
# screenshot of each page; what it installs (files, registry values, shortcuts, font, uninstall
# entry) must equal a silent install of the same package but for the differences listed below.
# A third mode shows the language choice, then cancels on the progress page and finds nothing
# installed.
# Usage: wizard-walk.sh LANGUAGE CLI SOURCE_DIR TEMPLATE_PREFIX ARTEFACTS [DPI]
#   LANGUAGE: en (409), zh (804) or choice (a user language the package does not carry)
#   ARTEFACTS: the folder that receives the screenshots (<language>/<task ID>-<page>.png)
set -euo pipefail

language=$1
cli=$2
source_dir=$3
template=$4
artefacts=$5
dpi=${6:-96}
here=$(cd "$(dirname "$0")" && pwd)
. "$here/wine-env.sh"
for tool in Xvfb xdotool xwd convert; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed (scripts/setup)"; exit 77; }
done
work=$(mktemp -d "${TMPDIR:-/tmp}/qb-wizard-XXXXXX")
xvfb_pid=""
cleanup() {
    stop_prefix
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

case "$language" in
en) locale=C.UTF-8 ;;
zh) locale=zh_CN.UTF-8 ;;
choice) locale=de_DE.UTF-8 ;;
*) fail "unknown language $language" ;;
esac
shots="$artefacts/$language"
rm -rf "$shots"
mkdir -p "$shots"

# The example project with every page shown, two actions on the last page and an optional shortcut.
mkdir -p "$work/project"
cp -r "$source_dir/examples/Demo/." "$work/project/"
python3 - "$work/project/Demo.QBS" <<'PY'
import sys
path = sys.argv[1]
text = open(path, "rb").read().decode("ascii")
finish_one = text.index('<Task ID="2009"')
text = text[:finish_one] + text[finish_one:].replace("<IsShow>0</IsShow>", "<IsShow>1</IsShow>", 1)
actions = ('<SubTask ID="10003" Type="RunApp">\r\n<Description>[LaunchApplication]</Description>\r\n'
           '<File>demo.exe</File>\r\n<Folder>[InstallDir]\\bin</Folder>\r\n<AppParameter></AppParameter>\r\n'
           '</SubTask>\r\n<SubTask ID="10004" Type="RunApp">\r\n<Description>[GotoHomePage]</Description>\r\n'
           '<File>https://example.org/</File>\r\n<Folder></Folder>\r\n<AppParameter></AppParameter>\r\n</SubTask>\r\n')
finish_two = text.index('<Task ID="2010"')
options = text.index('<SubTask ID="10003" Type="Options">', finish_two)
text = text[:options] + actions + text[options:].replace('<SubTask ID="10003" Type="Options">',
                                                         '<SubTask ID="10005" Type="Options">', 1)
shortcuts = ('<Task ID="2404" Type="DataSetting" IsExec="0">\r\n<SubTask ID="10001" Type="GetValue">\r\n'
             '<Description>Demo</Description>\r\n</SubTask>\r\n<SubTask ID="10002" Type="CreateShortcutMenu">\r\n'
             '<Description>Demo</Description>\r\n<File>demo.exe</File>\r\n<Folder>[InstallDir]\\bin</Folder>\r\n'
             '<Parameter></Parameter>\r\n<IconFile></IconFile>\r\n<IsToFileLinkGroup>0</IsToFileLinkGroup>\r\n'
             '<IsToDesktop>1</IsToDesktop>\r\n<IsToStartup>0</IsToStartup>\r\n<IsToQuickLaunch>0</IsToQuickLaunch>\r\n'
             '<IsSpecExec>1</IsSpecExec>\r\n<SpecExecDesc>[CreateToDesktop]</SpecExecDesc>\r\n</SubTask>\r\n')
text = text.replace('<Task ID="2404" Type="DataSetting" IsExec="0">\r\n', shortcuts, 1)
# The steps after the files that the wizard's install thread runs: a shortcut in the Start menu
# and on the desktop, the uninstall shortcut, a registry value and a font.
shortcut = ('<SubTask ID="10003" Type="CreateShortcutMenu">\r\n<Description>Demo App</Description>\r\n'
            '<File>demo.exe</File>\r\n<Folder>[InstallDir]\\bin</Folder>\r\n<Parameter>--from [InstallDir]</Parameter>\r\n'
            '<IconFile></IconFile>\r\n<IsToFileLinkGroup>1</IsToFileLinkGroup>\r\n<IsToDesktop>1</IsToDesktop>\r\n'
            '<IsToStartup>0</IsToStartup>\r\n<IsToQuickLaunch>0</IsToQuickLaunch>\r\n<IsSpecExec>0</IsSpecExec>\r\n'
            '<SpecExecDesc></SpecExecDesc>\r\n</SubTask>\r\n')
at = text.index("</Task>", text.index('<Task ID="2404"'))
text = text[:at] + shortcut + text[at:]
registry = ('<SubTask ID="999999" Type="Registry">\r\n<RegRootKey>HKEY_LOCAL_MACHINE</RegRootKey>\r\n'
            '<RegSubKey>\\Software\\QuillbundleWizard</RegSubKey>\r\n<RegVarName>Path</RegVarName>\r\n'
            '<RegVarValue>[InstallDir]\\bin\\demo.exe</RegVarValue>\r\n<RegDataType>0</RegDataType>\r\n'
            '<RegOperType>0</RegOperType>\r\n<IsOnlyToKey>0</IsOnlyToKey>\r\n<IsToDelete>1</IsToDelete>\r\n</SubTask>\r\n')
at = text.index("</Task>", text.index('<Task ID="2406"'))
text = text[:at] + registry + text[at:]
font = '<SubTask ID="10001" Type="GetValue">\r\n<File>[InstallDir]\\fonts\\DejaVuSans.ttf</File>\r\n</SubTask>\r\n'
at = text.index("</Task>", text.index('<Task ID="2407"'))
text = text[:at] + font + text[at:]
text = text.replace("<CreateUnInstall2>0</CreateUnInstall2>", "<CreateUnInstall2>1</CreateUnInstall2>", 1)
open(path, "wb").write(text.encode("ascii"))
PY
mkdir -p "$work/project/payload/fonts"
make_test_font "$work/project/payload/fonts/DejaVuSans.ttf" ||
    { echo "SKIP: DejaVuSans.ttf is missing (scripts/setup installs fonts-dejavu-core)"; exit 77; }
# The cancel needs files that take a while to write: bytes that do not compress.
[ "$language" = choice ] && head -c 400M /dev/urandom > "$work/project/payload/lib/demo-data.bin"
"$cli" build "$work/project/Demo.QBS" -o "$work/out" > "$work/build.txt"

use_prefix_copy "$template" "$work/prefix"
# The screen's DPI (144 is 150 %), and a CJK font for the dialog fonts wine falls back to.
cat > "$work/settings.reg" <<REG
REGEDIT4

[HKEY_CURRENT_USER\\Control Panel\\Desktop]
"LogPixels"=dword:$(printf '%08x' "$dpi")

[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\FontSubstitutes]
"MS Shell Dlg"="Noto Sans CJK SC"
"MS Shell Dlg 2"="Noto Sans CJK SC"
"Tahoma"="Noto Sans CJK SC"
"SimSun"="Noto Sans CJK SC"
"Microsoft YaHei"="Noto Sans CJK SC"
"Segoe UI"="Noto Sans CJK SC"
REG
LC_ALL=$locale timeout 60 wine regedit "$work/settings.reg" >/dev/null 2>&1
timeout 60 wineserver -w

display=:$((90 + RANDOM % 400))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb_pid=$!
export DISPLAY=$display
sleep 1

LANG=$locale LC_ALL=$locale wine "$work/out/Demo.exe" > "$work/wizard.txt" 2>&1 &
wizard_pid=$!
window=""
for _ in $(seq 1 90); do
    window=$(xdotool search --onlyvisible --class "demo.exe" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 1
done
[ -n "$window" ] || fail "the wizard's window did not appear"

# What an install made in $WINEPREFIX, one line per file or registry value: files by their
# checksum, shell links by their size (a link holds its target's creation time), the install log
# line by line, and the registry values of the entry, the test key, the font and the counts.
snapshot() {
    local c="$WINEPREFIX/drive_c"
    (cd "$c" && find "Program Files/Demo" "ProgramData/Microsoft/Windows/Start Menu/Programs/Demo" \
        "users/Public/Desktop" windows/Fonts/DejaVuSans.ttf windows/Quil-UnInstall.exe -type f 2>/dev/null |
        LC_ALL=C sort | while read -r file; do
            case "$file" in
            *.lnk) echo "$file link of $(stat -c %s "$file") bytes" ;;
            *Quil-Install*.log) echo "$file log"; tr -d '\r' < "$file" | sed 's/^/  /' ;;
            *) echo "$file $(md5sum < "$file" | cut -c1-32)" ;;
            esac
        done)
    for key in 'HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Demo' 'HKLM\Software\QuillbundleWizard'; do
        echo "[$key]"
        wine reg query "$key" /s 2>/dev/null | tr -d '\r' | grep -v '^HKEY' | grep . || true
    done
    # The test font's value; its face name is no host font's, which wine would rewrite.
    wine reg query 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\Fonts' /v 'QbTest Sans (TrueType)' \
        2>/dev/null | tr -d '\r' | grep -i 'QbTest' || true
    wine reg query 'HKLM\Software\Microsoft\Windows\CurrentVersion\SharedDLLs' 2>/dev/null | tr -d '\r' |
        grep -i 'Quil-UnInstall\|DejaVuSans' || true
}

# A page is taken once its picture has stopped changing; $1 names the file.
last=""
shoot() {
    local name=$1 previous="" now
    for _ in $(seq 1 60); do
        sleep 0.5
        now=$(xwd -silent -id "$window" 2>/dev/null | md5sum) || continue
        if [ "$now" = "$previous" ] && [ "$now" != "$last" ]; then
            break
        fi
        previous=$now
    done
    last=$now
    xwd -silent -id "$window" | convert xwd:- "$shots/$name.png"
}
key() { xdotool key --window "$window" "$@" 2>/dev/null; }

if [ "$language" = choice ]; then
    # The third carried language is English; the welcome page then speaks it.
    shoot language
    key Down Down Return
    shoot 2002-welcome-chosen
    key Return; sleep 1
    key alt+a; key Return; sleep 1
    key Return; sleep 1
    key Return; sleep 1
    key Return
    # Cancel is enabled once the files are being written; the question is a window of its own.
    # A question box ends on Escape under wine, so no Escape may follow the one that opened it:
    # once the files' folder is there before an Escape, that Escape opens the question (the
    # wizard learns of the writing before the key), and its window is waited for, however slow.
    folder="$WINEPREFIX/drive_c/Program Files/Demo"
    box=""
    wait_box() {
        for _ in $(seq 1 "$1"); do
            sleep 0.2
            box=$(xdotool search --onlyvisible --class "demo.exe" 2>/dev/null | grep -vx "$window" | head -1 || true)
            [ -n "$box" ] && return 0
        done
        return 0
    }
    sent=""
    for _ in $(seq 1 100); do
        writing=""
        [ -d "$folder" ] && writing=1
        # The last Escape, sent before the writing was seen, may have opened the question.
        if [ -n "$writing" ] && [ "$sent" = early ]; then
            wait_box 15
            [ -n "$box" ] && break
        fi
        key Escape
        sent=${writing:+writing}
        sent=${sent:-early}
        wait_box "$([ -n "$writing" ] && echo 150 || echo 1)"
        [ -n "$box" ] && break
    done
    if [ -z "$box" ]; then
        xwd -silent -id "$window" | convert xwd:- "$shots/cancel-failed.png" || true
        fail "Cancel on the progress page asked nothing"
    fi
    # The writing waits while the question is open: a cancel that came before it began proves nothing.
    [ -d "$WINEPREFIX/drive_c/Program Files/Demo" ] || fail "the question came before the files were written"
    xwd -silent -id "$window" | convert xwd:- "$shots/2008-progress-writing.png"
    # No is the default: Tab moves to Yes.
    xdotool key --window "$box" Tab space 2>/dev/null
    rc=0
    timeout 120 tail --pid="$wizard_pid" -f /dev/null || fail "the wizard did not end after the cancel"
    wait "$wizard_pid" || rc=$?
    [ "$rc" = 1 ] || fail "the cancelled wizard ended with $rc, not 1"
    [ ! -e "$WINEPREFIX/drive_c/Program Files/Demo" ] || fail "the cancelled install left Program Files\\Demo"
    leftovers=$(find "$WINEPREFIX/drive_c" -name '*.~qb*' | head -3)
    [ -z "$leftovers" ] || fail "the cancelled install left $leftovers"
    echo "screenshots in $shots"
    exit 0
fi

shoot 2002-welcome;        key Return
shoot 2003-licence;        key alt+a; key Return
shoot 2004-readme;         key Return
shoot 2006-program-folder; key Return
shoot 2007-install-path;   key Return
shoot 2008-progress;        key Return
shoot 2009-finish-one;     key Return
shoot 2010-finish-two
# The two actions are unchecked (nothing is started under the test), the shortcut stays checked.
key Tab space Tab space
shoot 2010-finish-two-unchecked
key Return
rc=0
timeout 120 tail --pid="$wizard_pid" -f /dev/null || fail "the wizard did not end"
wait "$wizard_pid" || rc=$?
[ "$rc" = 0 ] || fail "the wizard ended with $rc"
installed="$WINEPREFIX/drive_c/Program Files/Demo"
[ -d "$installed" ] || fail "nothing installed in Program Files\\Demo"
log="$installed/Quil-Install-Demo.log"
grep -q "Language=$( [ "$language" = zh ] && echo 804 || echo 409)" "$log" ||
    fail "the install log names another language"
find "$WINEPREFIX/drive_c/users" -iname 'Demo.lnk' | grep -q . || fail "the optional shortcut was not made"
# The uninstall shortcut is named in the install's language, without a blank in Chinese.
uninstall_link=$( [ "$language" = zh ] && echo '卸载Demo.lnk' || echo 'Uninstall Demo.lnk')
find "$WINEPREFIX/drive_c/ProgramData" -name "$uninstall_link" | grep -q . ||
    fail "no uninstall shortcut named $uninstall_link"
snapshot > "$work/wizard-install.txt"
stop_prefix

# The same package installed silently in a fresh prefix makes the same, but for these allowed
# differences (and only these):
#   - the optional shortcut the user left checked: the file and its line in the log;
#   - the log's language line: the wizard's language, not the one a silent install picks;
#   - the log's digest in the uninstall entry, which follows from those lines.
use_prefix_copy "$template" "$work/silent"
# In the same language: the uninstall shortcut is named in it.
LANG=$locale LC_ALL=$locale timeout 120 wine "$work/out/Demo.exe" /S || fail "the silent install ended with $?"
snapshot > "$work/silent-install.txt"
stop_prefix
allowed='^(users/Public/Desktop/Demo\.lnk |  Language=|  Shortcut=C:\\users\\Public\\Desktop\\Demo\.lnk$| +QuilInstallLogSha256 )'
grep -Ev "$allowed" "$work/wizard-install.txt" > "$work/wizard-compared.txt"
grep -Ev "$allowed" "$work/silent-install.txt" > "$work/silent-compared.txt"
grep -q 'Demo App.lnk' "$work/silent-compared.txt" || fail "the snapshot holds no shortcut: $(cat "$work/silent-compared.txt")"
diff "$work/wizard-compared.txt" "$work/silent-compared.txt" ||
    fail "the wizard's install differs from the silent one (wizard <, silent >)"
cp "$work/wizard-install.txt" "$work/silent-install.txt" "$shots/" 

# The uninstaller's window on the wizard's install, in the language it was installed in. A file
# of the user's own keeps the install folder: the last page lists it and why it stayed.
export WINEPREFIX="$work/prefix"
echo "the user's own" > "$installed/mine.txt"
LANG=$locale LC_ALL=$locale wine 'C:\windows\Quil-UnInstall.exe' 'C:\Program Files\Demo\Quil-Install-Demo.log' \
    > "$work/uninstall.txt" 2>&1 &
uninstall_pid=$!
window=""
for _ in $(seq 1 60); do
    window=$(xdotool search --onlyvisible --class "quil-uninstall.exe" 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 1
done
[ -n "$window" ] || fail "the uninstaller's window did not appear"
last=""
shoot uninstall-confirm; key alt+y
shoot uninstall-finished; key Return
timeout 120 tail --pid="$uninstall_pid" -f /dev/null || fail "the uninstaller did not end"
rc=0
wait "$uninstall_pid" || rc=$?
[ "$rc" = 0 ] || fail "the uninstaller ended with $rc"
[ ! -e "$installed/bin/demo.exe" ] || fail "the uninstaller left the program's files"
[ "$(ls -A "$installed")" = mine.txt ] || fail "the uninstaller left $(ls -A "$installed")"
[ -z "$(find "$WINEPREFIX/drive_c/users/Public/Desktop" "$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs" \
    -iname '*Demo*.lnk' 2>/dev/null)" ] || fail "the uninstaller left shortcuts"
echo "screenshots in $shots"

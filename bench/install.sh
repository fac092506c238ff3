#!/usr/bin/env bash
# Install benchmark: a silent install under wine of the shared corpus (../shared/bench/corpus.sh),
# by an installer quillbundle-cli builds and by an NSIS installer of the same files (makensis,
# Unicode, amd64-unicode target, zlib), in the same run. Prints each installer's size, the stub's
# size, the install time and the peak memory of the installing process (wine's process that runs
# the installer, so wine's own memory is included), and checks that both installed every file
# unchanged.
#
# Usage: bench/install.sh [--corpus DIR] [--runs N] [--keep]
#   --corpus DIR  the folder to pack (default: made by ../shared/bench/corpus.sh)
#   --runs N      installs of each installer, the best time is reported (default 3)
#   --keep        keep the work folder
# Environment: QB_BUILD_DIR (default: <repo>/build) holds bin/quillbundle-cli and bin/Setup.dll.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${QB_BUILD_DIR:-$root/build}
cli=$build_dir/bin/quillbundle-cli
corpus=
runs=3
keep=0
while [ $# -gt 0 ]; do
    case "$1" in
    --corpus) corpus=$(cd "$2" && pwd); shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,14p' "$0"; exit 0 ;;
    *) echo "unknown argument $1" >&2; exit 2 ;;
    esac
done
[ -x "$cli" ] && [ -f "$build_dir/bin/Setup.dll" ] || { echo "build the project first (no $cli or Setup.dll)" >&2; exit 1; }
for tool in wine makensis /usr/bin/time python3; do
    command -v "$tool" >/dev/null || { echo "$tool is needed (scripts/setup installs it)" >&2; exit 1; }
done
. "$root/tests/wine/wine-env.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-install-bench-XXXXXX")
cleanup() { stop_prefix; [ "$keep" -eq 1 ] && echo "work folder: $work" || rm -rf "$work"; }
trap cleanup EXIT

if [ -z "$corpus" ]; then
    corpus=$(bash "$root/../shared/bench/corpus.sh" | cut -d' ' -f1)
fi
files=$(find "$corpus" -type f | wc -l)
echo "corpus: $corpus, $(du -sm "$corpus" | cut -f1) MB, $files files"

# Our installer: a new project bound to the corpus, one volume.
mkdir -p "$work/project"
"$cli" new Bench -o "$work/project/Bench.QBS" >/dev/null
python3 - "$work/project/Bench.QBS" "$corpus" <<'PY'
import sys
path, corpus = sys.argv[1:3]
text = open(path, "rb").read().decode("ascii")
def set_field(text, task, field, value):
    start = text.index('<Task ID="%s"' % task)
    at = text.index("<%s>" % field, start)
    end = text.index("</%s>" % field, at)
    return text[:at] + "<%s>%s" % (field, value) + text[end:]
text = set_field(text, "2401", "CompanyDesc", "Bench")
text = set_field(text, "2401", "Language", "409")
text = set_field(text, "2402", "PathValue", corpus)
open(path, "wb").write(text.encode("ascii"))
PY
start=$(date +%s.%N)
"$cli" build "$work/project/Bench.QBS" -o "$work/qb" >/dev/null
echo "quillbundle build: $(echo "$(date +%s.%N) - $start" | bc) s"

# The NSIS installer of the same files.
mkdir -p "$work/nsis"
cat > "$work/nsis/bench.nsi" <<NSI
Unicode true
Target amd64-unicode
SetCompressor zlib
Name "Bench"
OutFile "$work/nsis/BenchNsis.exe"
InstallDir "\$PROGRAMFILES64\\Bench"
RequestExecutionLevel admin
Section
  SetOutPath "\$INSTDIR"
  File /r "$corpus/*"
SectionEnd
NSI
start=$(date +%s.%N)
makensis -V1 "$work/nsis/bench.nsi"
echo "makensis build: $(echo "$(date +%s.%N) - $start" | bc) s"

# One template prefix; every install into a fresh copy, with the prefix's wine server kept running.
make_template_prefix "$work/template" >/dev/null
measure() {
    local name=$1 installer=$2 best= peak= run seconds kb
    for run in $(seq 1 "$runs"); do
        stop_prefix
        rm -rf "$work/prefix"
        use_prefix_copy "$work/template" "$work/prefix"
        wineserver -p 60
        wine cmd /c exit >/dev/null 2>&1 # starts wine's services before the clock
        /usr/bin/time -f "%e %M" -o "$work/time.txt" timeout 1200 wine "$installer" /S '/D=C:\Bench' >/dev/null 2>&1 ||
            { echo "$name: the installer failed" >&2; return 1; }
        read -r seconds kb < "$work/time.txt"
        if [ -z "$best" ] || [ "$(echo "$seconds < $best" | bc)" = 1 ]; then best=$seconds; fi
        if [ -z "$peak" ] || [ "$kb" -gt "$peak" ]; then peak=$kb; fi
    done
    printf '%-12s installer %6d KB  install %6.2f s (best of %d)  peak memory %6d KB\n' "$name" \
        "$(( $(stat -c %s "$installer") / 1024 ))" "$best" "$runs" "$peak"
    # Windows names are not case-sensitive (the corpus has folders such as pod and Pod, which
    # become one), so files are compared by their lower-cased paths and their bytes.
    (cd "$WINEPREFIX/drive_c/Bench" && find . -type f ! -name 'Quil-Install*.log' -exec md5sum {} + |
        awk '{ print tolower(substr($0, 35)), $1 }' | sort) > "$work/installed-$name.txt"
    if ! diff "$work/corpus.txt" "$work/installed-$name.txt" > "$work/diff-$name.txt"; then
        echo "$name: $(grep -c '^[<>]' "$work/diff-$name.txt") lines differ from the corpus, the first:" >&2
        head -5 "$work/diff-$name.txt" >&2
    fi
}
(cd "$corpus" && find . -type f -exec md5sum {} + | awk '{ print tolower(substr($0, 35)), $1 }' | sort) > "$work/corpus.txt"
echo "stubs: Setup.dll $(( $(stat -c %s "$build_dir/bin/Setup.dll") / 1024 )) KB," \
     "NSIS amd64-unicode stub $(( $(stat -c %s /usr/share/nsis/Stubs/zlib-amd64-unicode) / 1024 )) KB"
measure quillbundle "$work/qb/Bench.exe" || true
measure nsis "$work/nsis/BenchNsis.exe" || true

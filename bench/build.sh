#!/usr/bin/env bash
# Package build benchmark: packs the shared corpus (../shared/bench/corpus.sh, the same files on
# every machine), a generated one or the folders given, with quillbundle-cli (deflate and solid)
# and, where makensis is installed, with NSIS (zlib, LZMA and solid LZMA; Unicode, amd64 target)
# in one run, for comparison. Then, where wine is installed, every installer built is installed
# silently into a fresh wine prefix: install time, peak memory of the installing process (wine's
# own memory included) and a check that every file arrived unchanged. Sizes are in MB of 10^6
# bytes.
#
# Usage: bench/build.sh [--size MB] [--runs M:L[,M:L...]] [--level N[,N...]] [--one-core]
#                       [--no-makensis] [--nsis C[,C...]] [--no-install] [--install-runs N] [--keep]
#                       [FOLDER...]
#   --size MB      generate a corpus of this size instead of the shared one; 0 skips any corpus
#   --runs M:L,... builds of quillbundle-cli as method:level (default deflate:default,solid:default,solid:9)
#   --level N,...  the same as --runs with the deflate method at these levels
#   --one-core     also build and verify pinned to one core (taskset), for the parallel speed-up
#   --no-makensis  skip the makensis comparison (its LZMA builds take minutes each)
#   --nsis C,...   the makensis compressors: zlib, lzma, solid (solid LZMA); default all three
#   --no-install   skip the installs under wine
#   --install-runs N  installs of each installer, taking turns; the best time is reported (default 1)
#   --keep         keep the work folder
# Environment: QB_BUILD_DIR (default: <repo>/build) holds bin/quillbundle-cli, and bin/Setup.dll
# and bin/Quil-UnInstall.exe for installers that run; TMPDIR for the work folder.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${QB_BUILD_DIR:-$root/build}
cli=$build_dir/bin/quillbundle-cli
size_mb=shared
runs=deflate:default,solid:default,solid:9
one_core=0
use_makensis=1
nsis_compressors=zlib,lzma,solid
use_wine=1
install_runs=1
keep=0
folders=()
while [ $# -gt 0 ]; do
    case "$1" in
    --size) size_mb=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    --level) runs=$(echo "$2" | sed 's/\([^,]*\)/deflate:\1/g'); shift 2 ;;
    --one-core) one_core=1; shift ;;
    --no-makensis) use_makensis=0; shift ;;
    --nsis) nsis_compressors=$2; shift 2 ;;
    --no-install) use_wine=0; shift ;;
    --install-runs) install_runs=$2; shift 2 ;;
    --keep) keep=1; shift ;;
    -h|--help) sed -n '2,25p' "$0"; exit 0 ;;
    *) folders+=("$(cd "$1" && pwd)"); shift ;;
    esac
done
[ -x "$cli" ] || { echo "no $cli: build the project first (or set QB_BUILD_DIR)" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "/usr/bin/time is needed (Debian package time)" >&2; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/qb-bench-XXXXXX")
if [ "$keep" -eq 0 ]; then trap 'rm -rf "$work"' EXIT; else echo "work folder: $work"; fi

if [ "$use_makensis" -eq 1 ] && ! command -v makensis >/dev/null 2>&1; then
    echo "makensis not found; trying apt-get install nsis" >&2
    (apt-get install -y nsis >/dev/null 2>&1 || sudo -n apt-get install -y nsis >/dev/null 2>&1) || true
fi

# The corpus: shared libraries and documentation any Debian system has, plus a few duplicated
# files, copied in name order until the wanted size is reached.
make_corpus() {
    local target=$1 limit=$(( $2 * 1024 * 1024 )) total=0 size path rel
    mkdir -p "$target"
    while IFS=' ' read -r size path; do
        [ $(( total + size )) -le "$limit" ] || continue
        rel=${path#/usr/}
        mkdir -p "$target/$(dirname "$rel")"
        cp "$path" "$target/$rel" 2>/dev/null || continue
        total=$(( total + size ))
        [ "$total" -lt $(( limit * 98 / 100 )) ] || break
    done < <(find /usr/lib/x86_64-linux-gnu /usr/lib /usr/share/doc /usr/share/locale -xdev -type f \
                  -size +0 -readable -printf '%s %p\n' 2>/dev/null | grep -v '[[:cntrl:]<>:"|?*\\]' |
             grep -v -e '[. ]$' | grep -v -i -E '/(con|prn|aux|nul|com[1-9]|lpt[1-9])(\.[^/]*)?(/|$)' |
             sort -k2 | awk '!seen[$2]++')
    mkdir -p "$target/duplicates"
    find "$target" -type f -size +100k -size -2M | sort | head -n 5 | while read -r path; do
        cp "$path" "$target/duplicates/$(basename "$path").copy"
    done
}

# Runs a command under /usr/bin/time -v; sets wall, cpu, rss_kb and load_before (1-minute load average).
measure() {
    local log=$work/time.log
    load_before=$(cut -d' ' -f1 /proc/loadavg)
    /usr/bin/time -v -o "$log" "$@" > "$work/command.log" 2>&1 || { cat "$work/command.log" >&2; return 1; }
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {n=split($2,t,":"); s=0; for(i=1;i<=n;i++) s=s*60+t[i]; print s}' "$log")
    cpu=$(awk -F': ' '/User time/ {u=$2} /System time/ {s=$2} END {print u+s}' "$log")
    rss_kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$log")
}

mb() { awk -v b="$1" 'BEGIN {printf "%.1f", b / 1000000}'; }
rate() { awk -v b="$1" -v s="$2" 'BEGIN {printf "%.1f", (s > 0 ? b / 1000000 / s : 0)}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", (b > 0 ? a / b : 0)}'; }

# Installers that are to run under wine need the real stub and uninstaller; the others get
# stand-ins, which pack the same way.
stub=$build_dir/bin/Setup.dll uninstaller=$build_dir/bin/Quil-UnInstall.exe
if [ "$use_wine" -eq 1 ] && { ! command -v wine >/dev/null 2>&1 || [ ! -f "$stub" ] || [ ! -f "$uninstaller" ]; }; then
    echo "(no wine, $stub or $uninstaller: no installs)"
    use_wine=0
fi
if [ "$use_wine" -eq 0 ]; then
    stub=$work/stub.dll uninstaller=$work/uninstall.exe
    python3 - "$work/stub.dll" "$work/uninstall.exe" <<'PY'
import sys
stub = bytearray(b"MZ" + b"\x90" * 7998)
stub[1200:1216] = bytes([40, 0, 0, 0, 32, 0, 0, 0, 64, 0, 0, 0, 1, 0, 8, 0])
open(sys.argv[1], "wb").write(stub)
open(sys.argv[2], "wb").write(b"uninstaller stand-in\r\n")
PY
fi
installers=() # "label path" of every installer to run under wine

bench_folder() {
    local folder=$1
    local name=$2
    local proj=$work/$name
    local input files
    input=$(find "$folder" -type f -printf '%s\n' | awk '{s+=$1} END {print s+0}')
    files=$(find "$folder" -type f | wc -l)
    mkdir -p "$proj"
    "$cli" new Bench -o "$proj/Bench.QBS" >/dev/null
    python3 - "$proj/Bench.QBS" "$folder" <<'PY'
import sys
path, folder = sys.argv[1:3]
lines = open(path, "rb").read().decode("ascii").split("\r\n")
values = {"CompanyDesc": "Bench", "Language": "409"}
done_path = False
for i, line in enumerate(lines):
    for field, value in values.items():
        if line == "<%s></%s>" % (field, field):
            lines[i] = "<%s>%s</%s>" % (field, value, field)
    if line == "<PathValue></PathValue>" and not done_path:
        lines[i] = "<PathValue>%s</PathValue>" % folder
        done_path = True
open(path, "wb").write("\r\n".join(lines).encode("utf-8"))
PY
    echo
    echo "== $name: $files files, $(mb "$input") MB"
    printf '%-26s %10s %10s %8s %8s %8s %9s %6s\n' tool "input MB" "output MB" "wall s" "CPU s" "MB/s" "peak MB" "load"
    local run method level q_wall q_cpu q_rss q_out q_rows=()
    for run in ${runs//,/ }; do
        method=${run%%:*} level=${run#*:}
        local args=(build "$proj/Bench.QBS" -o "$proj/out" --stub "$stub" --uninstaller "$uninstaller"
                    --method "$method")
        [ "$level" = default ] || args+=(--level "$level")
        rm -rf "$proj/out"
        measure "$cli" "${args[@]}"
        q_wall=$wall q_cpu=$cpu q_rss=$rss_kb
        q_out=$(find "$proj/out" -type f \( -name 'Bench.exe' -o -name 'Setup*.Cab' \) -printf '%s\n' | awk '{s+=$1} END {print s+0}')
        printf '%-26s %10s %10s %8s %8s %8s %9s %6s\n' "quillbundle $method -l$level" "$(mb "$input")" "$(mb "$q_out")" \
            "$q_wall" "$q_cpu" "$(rate "$input" "$q_wall")" "$(awk -v k="$q_rss" 'BEGIN {printf "%.1f", k * 1024 / 1000000}')" "$load_before"
        q_rows+=("$method:$level $q_wall $q_out")
        if [ "$one_core" -eq 1 ] && command -v taskset >/dev/null 2>&1; then
            rm -rf "$proj/out"
            measure taskset -c 0 "$cli" "${args[@]}"
            printf '%-26s %10s %10s %8s %8s %8s %9s %6s\n' "  same, on one core" "$(mb "$input")" "$(mb "$q_out")" \
                "$wall" "$cpu" "$(rate "$input" "$wall")" "$(awk -v k="$rss_kb" 'BEGIN {printf "%.1f", k * 1024 / 1000000}')" "$load_before"
            echo "  speed-up over one core: $(ratio "$wall" "$q_wall") x with $(nproc) cores"
        fi
        measure "$cli" verify "$proj/out/Bench.exe"
        echo "  (verify: ${wall} s, $(rate "$input" "$wall") MB/s)"
        if [ "$one_core" -eq 1 ] && command -v taskset >/dev/null 2>&1; then
            local v_wall=$wall
            measure taskset -c 0 "$cli" verify "$proj/out/Bench.exe"
            echo "  (verify on one core: ${wall} s; two cores take $(ratio "$v_wall" "$wall") x its time)"
        fi
        if [ "$use_wine" -eq 1 ]; then
            mv "$proj/out" "$proj/qb-$method-$level"
            installers+=("quillbundle_${method}_-l$level $proj/qb-$method-$level/Bench.exe")
        fi
    done

    if [ "$use_makensis" -eq 1 ] && command -v makensis >/dev/null 2>&1; then
        local compressor row n_out
        local name
        for name in ${nsis_compressors//,/ }; do
            case "$name" in
            zlib|lzma) compressor=$name ;;
            solid) compressor="/SOLID lzma" ;;
            *) echo "unknown makensis compressor $name" >&2; continue ;;
            esac
            cat > "$proj/bench.nsi" <<NSI
Unicode true
Target amd64-unicode
SetCompressor $compressor
Name "Bench"
OutFile "$proj/nsis.exe"
InstallDir "\$PROGRAMFILES64\\Bench"
RequestExecutionLevel user
Section
SetOutPath "\$INSTDIR"
File /r "$folder/*"
SectionEnd
NSI
            if ! measure makensis -V2 "$proj/bench.nsi"; then
                echo "makensis $compressor failed on this folder"
                continue
            fi
            n_out=$(stat -c %s "$proj/nsis.exe")
            if [ "$use_wine" -eq 1 ]; then
                local kept=$proj/nsis-${compressor#/SOLID }.exe
                [ "${compressor%% *}" != /SOLID ] || kept=$proj/nsis-${compressor#/SOLID }-solid.exe
                cp "$proj/nsis.exe" "$kept"
                installers+=("makensis_${compressor// /_} $kept")
            fi
            printf '%-26s %10s %10s %8s %8s %8s %9s %6s\n' "makensis $compressor" "$(mb "$input")" "$(mb "$n_out")" \
                "$wall" "$cpu" "$(rate "$input" "$wall")" "$(awk -v k="$rss_kb" 'BEGIN {printf "%.1f", k * 1024 / 1000000}')" "$load_before"
            for row in "${q_rows[@]}"; do
                set -- $row
                echo "  $1 against makensis $compressor: time $(ratio "$2" "$wall") x, output" \
                     "$(awk -v a="$3" -v b="$n_out" 'BEGIN {printf "%+.2f", (a / b - 1) * 100}') %"
            done
        done
    elif [ "$use_makensis" -eq 1 ]; then
        echo "(makensis not installed: no comparison)"
    fi
    [ "$use_wine" -eq 0 ] || install_all "$folder"
    [ "$keep" -eq 1 ] || rm -rf "$proj/out" "$proj/nsis.exe" "$proj"/qb-* "$proj"/nsis-*
}

# CPU seconds the wine server of $WINEPREFIX has used so far (0 when none runs). The server
# works in a folder named after the prefix's device and inode (below /tmp/.wine-UID, or a
# folder of its own choosing on some systems).
wineserver_cpu() {
    local dir pid
    dir=$(printf 'server-%x-%x' $(stat -c '%d %i' "$WINEPREFIX"))
    for pid in $(pgrep wineserver); do
        [ "$(basename "$(readlink "/proc/$pid/cwd" 2>/dev/null)")" = "$dir" ] || continue
        awk -v hz="$(getconf CLK_TCK)" '{ printf "%.2f", ($14 + $15) / hz }' "/proc/$pid/stat"
        return
    done
    echo 0
}

# Installs every installer in $installers silently into a fresh copy of one template prefix and
# compares the installed files with $1 (by lower-cased path, as Windows names ignore case). With
# several runs the installers take turns (all once, then all again), so that a slower stretch of
# the machine does not fall on one of them; the best wall time counts, every one is listed.
install_all() {
    local folder=$1 count=${#installers[@]} i run label installer seconds user system kb cpu_s server_s
    local server_before
    local -a best best_cpu best_server peak walls checked
    . "$root/tests/wine/wine-env.sh"
    [ -f "$work/template/system.reg" ] || make_template_prefix "$work/template" >/dev/null
    (cd "$folder" && find . -type f -exec md5sum {} + | awk '{ print tolower(substr($0, 35)), $1 }' | sort) \
        > "$work/expected.txt"
    for run in $(seq 1 "$install_runs"); do
        for i in $(seq 0 $((count - 1))); do
            installer=${installers[$i]#* }
            [ "${best[$i]:-}" != failed ] || continue
            stop_prefix
            rm -rf "$work/prefix"
            use_prefix_copy "$work/template" "$work/prefix"
            wineserver -p 60
            wine cmd /c exit >/dev/null 2>&1 # wine's services start before the clock
            server_before=$(wineserver_cpu)
            if ! /usr/bin/time -f "%e %U %S %M" -o "$work/install-time.txt" timeout 1800 \
                    wine "$installer" /S '/D=C:\Bench' >/dev/null 2>&1; then
                best[$i]=failed
                continue
            fi
            server_s=$(awk -v a="$(wineserver_cpu)" -v b="$server_before" 'BEGIN {printf "%.2f", a - b}')
            read -r seconds user system kb < "$work/install-time.txt"
            cpu_s=$(awk -v u="$user" -v s="$system" 'BEGIN {printf "%.2f", u + s}')
            walls[$i]="${walls[$i]:+${walls[$i]}/}$seconds"
            if [ -z "${best[$i]:-}" ] || awk -v a="$seconds" -v b="${best[$i]}" 'BEGIN {exit !(a < b)}'; then
                best[$i]=$seconds best_cpu[$i]=$cpu_s best_server[$i]=$server_s
            fi
            if [ -z "${peak[$i]:-}" ] || [ "$kb" -gt "${peak[$i]}" ]; then peak[$i]=$kb; fi
            if [ -z "${checked[$i]:-}" ]; then
                (cd "$WINEPREFIX/drive_c/Bench" && find . -type f ! -name 'Quil-Install*.log' ! -name 'uninst*.exe' \
                    -exec md5sum {} + | awk '{ print tolower(substr($0, 35)), $1 }' | sort) > "$work/installed.txt"
                if diff -q "$work/expected.txt" "$work/installed.txt" >/dev/null; then
                    checked[$i]="all $(wc -l < "$work/expected.txt") the same"
                else
                    checked[$i]="$(diff "$work/expected.txt" "$work/installed.txt" | grep -c '^[<>]') lines differ"
                fi
            fi
        done
    done
    echo
    echo "-- silent installs under wine (best of $install_runs, taking turns; every run's wall time listed;"
    echo "   CPU s: the installing process; server s: the prefix's wineserver during that install)"
    printf '%-26s %10s %8s %12s %8s %8s %9s  %s\n' installer "size MB" "best s" "runs s" "CPU s" "server s" \
        "peak MB" files
    for i in $(seq 0 $((count - 1))); do
        label=${installers[$i]%% *} installer=${installers[$i]#* }
        printf '%-26s %10s %8s %12s %8s %8s %9s  %s\n' "${label//_/ }" "$(mb "$(stat -c %s "$installer")")" \
            "${best[$i]:-failed}" "${walls[$i]:--}" "${best_cpu[$i]:--}" "${best_server[$i]:--}" \
            "$(awk -v k="${peak[$i]:-0}" 'BEGIN {printf "%.1f", k * 1024 / 1000000}')" "${checked[$i]:-unchecked}"
    done
    stop_prefix
    rm -rf "$work/prefix"
    installers=()
}

echo "quillbundle-cli: $cli"
load() { cut -d' ' -f1-3 /proc/loadavg; }
echo "machine: $(nproc) cores, $(awk '/MemTotal/ {printf "%.1f GB", $2/1048576}' /proc/meminfo), load average $(load)"
if [ "$size_mb" = shared ]; then
    # Windows names ignore letter case and the corpus has folders such as pod and Pod, which a
    # build refuses: every tool packs a linked copy whose paths are lower case, one file per name.
    shared=$(bash "$root/../shared/bench/corpus.sh" | cut -d' ' -f1)
    python3 - "$shared" "$work/corpus" <<'PY'
import os, sys
source, target = sys.argv[1:3]
seen = set()
for folder, subfolders, files in os.walk(source):
    subfolders.sort()
    for name in sorted(files):
        relative = os.path.relpath(os.path.join(folder, name), source).lower()
        if relative in seen:
            continue
        seen.add(relative)
        os.makedirs(os.path.dirname(os.path.join(target, relative)), exist_ok=True)
        os.link(os.path.join(folder, name), os.path.join(target, relative))
PY
    bench_folder "$work/corpus" "shared-corpus"
    [ "$keep" -eq 1 ] || rm -rf "$work/corpus"
elif [ "$size_mb" -gt 0 ]; then
    echo "generating a corpus of about $size_mb MB..."
    make_corpus "$work/corpus" "$size_mb"
    bench_folder "$work/corpus" "corpus-${size_mb}MB"
    [ "$keep" -eq 1 ] || rm -rf "$work/corpus"
fi
for folder in "${folders[@]}"; do
    bench_folder "$folder" "$(basename "$folder")"
done
echo
echo "load average at the end: $(load)"

#!/usr/bin/env bash
# Compression speed of the packer's data stream on a real file, at levels 6 and 12: builds
# bench/compress-throughput.cpp in the build tree (target qb_bench_compress, not built by default)
# and runs it once per file given.
# Usage: bench/compress-throughput.sh FILE...
# Environment: QB_BUILD_DIR (default: <repo>/build).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${QB_BUILD_DIR:-$root/build}
[ $# -gt 0 ] || { sed -n '2,6p' "$0"; exit 2; }
[ -f "$build_dir/build.ninja" ] || cmake -S "$root" -B "$build_dir" -G Ninja >/dev/null
cmake --build "$build_dir" --target qb_bench_compress >/dev/null
for file in "$@"; do
    echo "$file:"
    "$build_dir/bin/qb_bench_compress" "$file"
done

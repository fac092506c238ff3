#!/usr/bin/env bash
# The wine tests' template prefix, made once per test run: wine-prefix.sh setup|cleanup DIR.
set -euo pipefail
. "$(dirname "$0")/wine-env.sh"
case "$1" in
setup) make_template_prefix "$2" ;;
cleanup) WINEPREFIX="$2" timeout 30 wineserver -k 2>/dev/null || true; rm -rf "$2" ;;
*) echo "usage: wine-prefix.sh setup|cleanup DIR" >&2; exit 2 ;;
esac

# Shared by the wine tests: the environment that keeps wine quiet and out of the user's desktop,
# and a prefix of one's own copied from the template made once per test run.
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export WINEARCH=win64

# Makes the template prefix in $1 (replacing an older one); prints how long it took.
make_template_prefix() {
    local template=$1 start
    start=$(date +%s)
    rm -rf "$template"
    mkdir -p "$(dirname "$template")"
    WINEPREFIX="$template" timeout 300 wineboot -i >/dev/null 2>&1
    WINEPREFIX="$template" timeout 60 wineserver -w
    [ -f "$template/system.reg" ] || { echo "wineboot made no prefix in $template" >&2; return 1; }
    echo "template prefix made in $(($(date +%s) - start)) s"
}

# Copies the template into $2 and sets WINEPREFIX; the caller ends with stop_prefix.
use_prefix_copy() {
    local template=$1 prefix=$2
    [ -f "$template/system.reg" ] || { echo "no template prefix at $template" >&2; return 1; }
    cp -a "$template" "$prefix"
    export WINEPREFIX=$prefix
}

# Ends the prefix's wine server so that its folder can be removed.
stop_prefix() {
    [ -n "${WINEPREFIX:-}" ] && [ -d "$WINEPREFIX" ] && timeout 30 wineserver -k 2>/dev/null || true
}

# Runs a Windows program with a time limit; its exit code is the program's.
run_wine() {
    timeout 120 wine "$@"
}

# Copies the host's DejaVu Sans to $1 under another face name, "QbTest Sans". Wine lists the
# host's own fonts in the prefix's Fonts key and rewrites the value of a font named like one of
# them when it starts, so a test font must not share a host font's name. Same length, so every
# offset of the font stays; nothing checks a table's checksum on loading.
make_test_font() {
    local source=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
    [ -f "$source" ] || return 1
    python3 - "$source" "$1" <<'PY'
import sys
data = open(sys.argv[1], "rb").read()
data = data.replace(b"DejaVu", b"QbTest").replace("DejaVu".encode("utf-16-be"), "QbTest".encode("utf-16-be"))
open(sys.argv[2], "wb").write(data)
PY
}

#!/usr/bin/env bash
# The message-text check passes on the tree, and fails on an English message planted in a copy
# (in the core or the installer runtime, but not in a runtime trace line) and on an allow-list
# entry that matches nothing.
set -euo pipefail
repo="$1"
check="$repo/scripts/check-message-texts"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

python3 "$check" "$repo" >/dev/null

fresh_copy() {
    rm -rf "$work/tree"
    mkdir -p "$work/tree/scripts"
    cp -r "$repo/src" "$work/tree/src"
    cp "$repo/scripts/message-texts-allow.txt" "$work/tree/scripts/"
}

expect_refused() {
    local what="$1" named="$2"
    if python3 "$check" "$work/tree" >"$work/out" 2>&1; then
        echo "not refused: $what" >&2
        exit 1
    fi
    grep -qF "$named" "$work/out" || { echo "refusal does not name $named: $what" >&2; cat "$work/out" >&2; exit 1; }
}

fresh_copy
printf '%s\n' 'void Planted(std::string* error) { *error = "cannot open the planted file"; }' \
    >>"$work/tree/src/project/Task.cpp"
expect_refused "a message in the project layer" 'src/project/Task.cpp'

fresh_copy
printf '%s\n' 'bool Planted(std::string* error) { return Report(error, "The folder is gone."); }' \
    >>"$work/tree/src/platform/posix/FileIO.cpp"
expect_refused "a message in the file layer" 'The folder is gone.'

fresh_copy
printf '%s\n' '// A comment may say "cannot open the file" and a static_assert may explain itself.' \
    'static_assert(true, "this is no message");' >>"$work/tree/src/project/Task.cpp"
python3 "$check" "$work/tree" >/dev/null || { echo "comments or static_assert refused" >&2; exit 1; }

fresh_copy
printf '%s\n' 'bool Planted() { return Fail(kExitWriteFailed, "The shortcut cannot be made: " + reason); }' \
    >>"$work/tree/src/runtime/InstallSession.cpp"
expect_refused "a failure message in the installer runtime" 'src/runtime/InstallSession.cpp'

fresh_copy
printf '%s\n' 'void Planted() { Trace("Installing the planted files: " +' '    path + " of the package"); }' \
    >>"$work/tree/src/runtime/InstallSession.cpp"
python3 "$check" "$work/tree" >/dev/null || { echo "a trace line refused" >&2; exit 1; }

fresh_copy
printf '%s\n' 'src/project/Task.cpp: a text that is gone  # stale' >>"$work/tree/scripts/message-texts-allow.txt"
expect_refused "a stale allow-list entry" 'matches nothing'
echo "check-message-texts refuses planted messages and stale entries"

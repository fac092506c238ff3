#!/usr/bin/env bash
# --version, --help and COMMAND --help; the manual pages read without a warning; the bash
# completion offers commands and options.
# Usage: help_and_manuals.sh CLI PACKAGING_DIR
set -u
cli="$1"
packaging="$2"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

"$cli" --version | grep -qx 'quillbundle-cli [0-9][0-9.]*' || fail "--version"
"$cli" --help | grep -q '^Usage: quillbundle-cli COMMAND' || fail "--help"
for command in new show upgrade build inspect verify extract try; do
    out=$("$cli" "$command" --help) || fail "$command --help exited $?"
    grep -q "^Usage: quillbundle-cli $command" <<<"$out" || fail "$command --help: $out"
    [ "$("$cli" help "$command")" = "$out" ] || fail "help $command differs from $command --help"
done
"$cli" build --help | grep -q -- '--sign-password-file' || fail "build --help lacks the signing options"
rc=0; "$cli" help nothing > /dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "help of an unknown command exited $rc"
rc=0; "$cli" > /dev/null 2>&1 || rc=$?
[ "$rc" = 2 ] || fail "no command exited $rc"

if command -v man > /dev/null; then
    for page in quillbundle-cli.1 quillbundle.1; do
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$packaging/man/$page" 2>&1 > /dev/null)
        [ -z "$warnings" ] || fail "$page: $warnings"
        LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$packaging/man/$page" 2>/dev/null | grep -q '^NAME' || fail "$page shows no NAME"
    done
fi

bash -n "$packaging/quillbundle-cli.bash" || fail "the completion file is not valid bash"
if [ -f /usr/share/bash-completion/bash_completion ]; then
    complete_words() {
        bash -c '
            . /usr/share/bash-completion/bash_completion
            . "$1"; shift
            COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); COMP_LINE="$*"; COMP_POINT=${#COMP_LINE}
            _quillbundle_cli quillbundle-cli "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD-1]}"
            printf "%s\n" "${COMPREPLY[@]}"' _ "$packaging/quillbundle-cli.bash" "$@"
    }
    [ "$(complete_words quillbundle-cli bu)" = "build" ] || fail "completion of 'bu': $(complete_words quillbundle-cli bu)"
    complete_words quillbundle-cli build x.QBS --si | grep -qx -- '--sign' || fail "completion of build --si"
    complete_words quillbundle-cli verify --j | grep -qx -- '--json' || fail "completion of verify --j"
    complete_words quillbundle-cli try x.exe --ke | grep -qx -- '--keep' || fail "completion of try --ke"
fi

[ "$failures" = 0 ] && echo "PASS" || exit 1

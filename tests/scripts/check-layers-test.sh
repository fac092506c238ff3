#!/usr/bin/env bash
# The layering check passes on the tree and fails on each kind of wrong include planted in a copy.
set -euo pipefail
repo="$1"
check="$repo/scripts/check-layers"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$check" "$repo/src" >/dev/null

expect_refused() {
    local file="$1" include="$2" what="$3"
    rm -rf "$work/src"
    cp -r "$repo/src" "$work/src"
    printf '#include %s\n' "$include" >>"$work/src/$file"
    if "$check" "$work/src" 2>"$work/err" >/dev/null; then
        echo "not refused: $what" >&2
        exit 1
    fi
    grep -q "$file" "$work/err" || { echo "refusal does not name $file: $what" >&2; exit 1; }
}

expect_refused xml/XsNode.cpp '"project/InstallProject.h"' "xml including project"
expect_refused common/PublicFunctions.cpp '"texts/TextResources.h"' "common including texts"
expect_refused package/reader/PackageReader.cpp '"ui/main/Main.h"' "core including the window"
expect_refused package/File.cpp '"package/codec/DataDecompress.h"' "package root including a codec"
expect_refused package/codec/DataDecompress.cpp '"package/reader/PackageReader.h"' "codec including the reader"
expect_refused package/reader/PackageReader.cpp '"package/build/BuildThread.h"' "reader including the build"
expect_refused runtime/InstallSession.cpp '"package/build/BuildThread.h"' "runtime including the build"
expect_refused runtime/win32/StubPassword.cpp '"package/build/StubFiles.h"' "runtime's Win32 side including the build"
expect_refused ui/dialogs/FileBrowse.cpp '"ui/main/Main.h"' "dialogs including the main window"
expect_refused cli/CliMain.cpp '"ui/widgets/QtText.h"' "cli including ui"
expect_refused project/Task.cpp '<QString>' "Qt header in the core"
expect_refused package/File.cpp '"platform/posix/FileSettingsStore.h"' "platform implementation outside platform"
expect_refused runtime/InstallSession.cpp '"runtime/win32/Handles.h"' "portable runtime including its Win32 side"
expect_refused runtime/InstallSession.cpp '<windows.h>' "Windows header in the portable runtime"
expect_refused common/NameCase.cpp '<ShlObj.h>' "Windows header in the core"
expect_refused runtime/win32/SetupWizard.cpp '"ui/main/Main.h"' "runtime's Win32 side including the window"
echo "check-layers refuses every planted include"

// The loader's few failures, told as the runtime tells its own: in a message box, or on standard
// error for a silent install; in the user's language from the installer language files, whose
// texts the build puts into the loader as a string table (LoaderTexts.rc).
#pragma once

#include <windows.h>

namespace qb {

// String-table numbers of the texts the loader uses, each the text of the key named.
enum LoaderText : UINT
{
    kTextCaption = 1,        // InstallDesc
    kTextPackageDamaged = 2, // PackageDamagedDesc
    kTextWriteFile = 3,      // WriteFileErrorDesc
    kTextProgramStart = 4    // ProgramStartErrorDesc
};

// Tells the failure `text` with its inserts for the installer file `installer` run with the
// command-line tail `tail`, and gives `exitCode`.
int ReportLoaderFailure(int exitCode, const wchar_t* tail, const wchar_t* installer, LoaderText text,
                        const wchar_t* insert1 = L"", const wchar_t* insert2 = L"");

// True when `tail` asks for a silent install (/S or /VERYSILENT before any /D= or /DIR=).
bool IsSilentCommandLine(const wchar_t* tail);

} // namespace qb

// Opening a document or starting a program for the user who runs the desktop, not with the
// installer's administrator rights. An elevated installer hands the request to the desktop's
// shell (Explorer), which runs it with its own, unelevated token, so a finish-page program or
// a licence viewer does not inherit rights it never needed.
#pragma once

#include <windows.h>

#include <string>

namespace qb {

// How a request was carried out; the caller only needs it for the trace.
enum class DesktopLaunch
{
    AsDesktopUser,  // handed to the desktop's shell (the installer was elevated)
    Direct,         // started here: the installer was not elevated, so nothing was inherited
    DirectElevated, // no desktop shell answered (none runs, or it runs as another user): started here
    Failed
};

// Which way to go: only an elevated installer hands over, and only while a desktop shell answers.
DesktopLaunch ChooseDesktopLaunch(bool elevated, bool shellAnswered, bool startedHere);

// Opens `file` (a document, or a program with `parameters`) in `folder` (may be empty).
DesktopLaunch OpenForDesktopUser(HWND owner, const std::wstring& file, const std::wstring& parameters,
                                 const std::wstring& folder);

} // namespace qb

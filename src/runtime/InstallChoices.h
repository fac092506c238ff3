// What the person installing chose, in the wizard or on the command line. The install steps
// read it; the silent run fills it from the command line and the project's defaults.
#pragma once

#include <string>

namespace qb {

struct InstallChoices
{
    bool silent = false;
    std::string installDir;      // absolute; empty: the project's install path
    std::string startMenuFolder; // the Start-menu folder name; empty: the one the project names
    std::string language;        // hexadecimal locale identifier ("804"); empty: chosen by the UI language
};

} // namespace qb

// The stub's command line: /S for a silent install, /D=folder for the install folder.
#pragma once

#include <string>
#include <string_view>

namespace qb {

struct SetupOptions
{
    bool silent = false;
    std::string installDir; // empty: the project's install path
};

// Reads the command-line tail (without the program name). Switches are case-insensitive and
// separated by blanks; "/D=" must come last and takes the rest of the line, blanks included
// (quotes around the folder or around the whole switch are dropped). Gives false, with `error` set, for an
// unknown switch or an empty /D= folder.
bool ParseSetupCommandLine(std::string_view tail, SetupOptions& options, std::string* error = nullptr);

} // namespace qb

// The stub's command line: /S for a silent install, /D=folder for the install folder, /LOG for a
// trace of the run, and the names deployment tools use for them.
#pragma once

#include <string>
#include <string_view>

namespace qb {

struct SetupOptions
{
    bool silent = false;    // /S or /VERYSILENT
    std::string installDir; // /D= or /DIR=; empty: the project's install path
    bool trace = false;     // /LOG or /LOG=file
    std::string traceFile;  // the file of /LOG=file; empty: a new file in the temporary folder
    bool noRestart = false; // /NORESTART: accepted; nothing an install does needs a restart yet
    bool help = false;      // /?: show the switches and install nothing
};

// Reads the command-line tail (without the program name). Switches are case-insensitive and
// separated by blanks; "/D=" (or "/DIR=") must come last and takes the rest of the line, blanks
// included (quotes around the folder or around the whole switch are dropped). "/LOG=" takes one
// word, or a quoted file name. Gives false, with `error` set to the word not understood (the
// message around it is the caller's, in the user's language), for an unknown switch, an empty
// /D= folder or an empty /LOG= file.
bool ParseSetupCommandLine(std::string_view tail, SetupOptions& options, std::string* error = nullptr);

} // namespace qb

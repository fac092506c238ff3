// The uninstaller's command line: [/S] and the path of the product's install log.
#pragma once

#include <string>
#include <vector>

namespace qb {

struct UnInstallOptions
{
    bool silent = false;
    std::string logPath;
};

// Reads the arguments after the program name (already split, quotes removed). "/S" in any case
// makes the run silent; the one other argument is the log path. False, with `error` set to the
// argument not understood (empty when no path is given), for another switch, a second path or
// none.
bool ParseUnInstallArguments(const std::vector<std::string>& arguments, UnInstallOptions& options,
                             std::string* error = nullptr);

} // namespace qb

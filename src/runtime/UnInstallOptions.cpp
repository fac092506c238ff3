// Reading the uninstaller's arguments.
#include "runtime/UnInstallOptions.h"

namespace qb {

bool ParseUnInstallArguments(const std::vector<std::string>& arguments, UnInstallOptions& options,
                             std::string* error)
{
    // Reset first, so no earlier value of `options` survives either result.
    options = UnInstallOptions();
    auto fail = [&](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    for (const std::string& argument : arguments) {
        // Checked before the slash test, so "/s" is not an unknown switch. For {"a", "b"} the
        // error is "b".
        if (argument == "/S" || argument == "/s")
            options.silent = true;
        else if ((!argument.empty() && argument[0] == '/') || !options.logPath.empty())
            return fail(argument); // an unknown switch, or a second log path
        else
            options.logPath = argument;
    }
    // No path gives an empty error, so the usage line ends after its colon.
    if (options.logPath.empty())
        return fail({});
    return true;
}

} // namespace qb

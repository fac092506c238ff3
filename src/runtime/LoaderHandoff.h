// What the loader (the installer file's own small program) tells the installer runtime it unpacked
// into a private folder: the installer file that holds the package and the password from the
// installer's password place. It leads the command line as
//     /QBLOADER=<password in decimal>:"<installer file>"
// followed by a blank and the installer's own command line. Whoever types it by hand gains
// nothing: it names an installer to run, as running that installer does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace qb {

inline constexpr std::string_view kLoaderSwitch = "/QBLOADER=";

struct LoaderHandoff
{
    std::string installerFile;
    std::uint32_t password = 0;
    // The uninstaller the loader unpacked beside the runtime (kUninstallerFileName in the
    // runtime's own folder); empty when the runtime runs on its own.
    std::string carriedUninstaller;
};

enum class HandoffResult
{
    None,     // the line does not start with the switch: the program runs on its own
    Taken,    // read into `handoff`; `tail` is the rest of the line
    Malformed // starts with the switch but is not what the loader writes
};

// Reads the loader's switch at the very start of `line`; on Taken, `tail` is the line after it
// and one blank.
HandoffResult TakeLoaderHandoff(std::string_view line, LoaderHandoff& handoff, std::string_view& tail);

} // namespace qb

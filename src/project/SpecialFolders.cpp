// The token table.
#include "project/SpecialFolders.h"

#include <iterator>

namespace qb {
namespace {

// The order matches SpecialFolderIndex, so index 2 gives "[Windows Directory]".
constexpr const char* kFolderNames[] = {
    "Program Files",      "InstallDir",  "Windows Directory", "System Directory", "Desktop Directory",
    "Absolute Directory", "TempFileDir", "Start Menu",        "Startup",
};

} // namespace

std::string SpecialFolderToken(int index)
{
    // Negative and too-large indices give "[]" instead of reading past the table.
    if (index < 0 || index >= static_cast<int>(std::size(kFolderNames)))
        return "[]";
    return std::string("[") + kFolderNames[index] + "]";
}

std::string DefaultInstallPath(const std::string& projectName)
{
    // The name is not checked: an empty name leaves the token followed by a lone backslash.
    return SpecialFolderToken(sfProgramFiles) + "\\" + projectName;
}

} // namespace qb

// Tokens that stand for folders of the target computer at the start of a target path.
#pragma once

#include <string>

namespace qb {

enum SpecialFolderIndex : int
{
    sfProgramFiles = 0,
    sfInstallDir = 1,
    sfWindowsDirectory = 2,
    sfSystemDirectory = 3,
    sfDesktopDirectory = 4,
    sfAbsoluteDirectory = 5,
    sfTempFileDir = 6,
    sfStartMenu = 7,
    sfStartup = 8,
};

// "[Program Files]", "[InstallDir]", ...; an index outside the table gives "[]".
std::string SpecialFolderToken(int index);

// The default install path of a project: "[Program Files]\" + name.
std::string DefaultInstallPath(const std::string& projectName);

} // namespace qb

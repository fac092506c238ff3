// The folders of this computer that an uninstall never removes itself, whatever a log says. A
// file of its own, so that the uninstaller links nothing of the installer's folder tokens.
#pragma once

#include <string>
#include <vector>

namespace qb {

// The Windows, system, fonts, program, program-data, profile, desktop, Start-menu, application-data
// and temporary folders (those that can be found).
std::vector<std::string> ProtectedFolders();

} // namespace qb

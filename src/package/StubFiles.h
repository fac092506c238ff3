// The two file operations of the build command: removing old volume files and putting the project's icon into
// the stub.
#pragma once

#include <string>

namespace qb {

// Removes the volume files of earlier builds from `folder`: names "Setup" + digits + ".Cab",
// letters in any case. Other files, Setup.dll included, stay. Gives the count removed.
int DeleteOldVolumes(const std::string& folder);

// Puts an icon into the copied stub: the icon file must be exactly 2238 bytes, one 32 x 32
// image with 256 colours (its bitmap header is checked); its image (2216 bytes from byte 22)
// overwrites the stub at the first such bitmap header. Gives false, with the stub unchanged,
// when the icon is of another kind, a file cannot be opened, or the stub holds no such image.
bool ReplaceStubIcon(const std::string& installerFile, const std::string& iconFile);

} // namespace qb

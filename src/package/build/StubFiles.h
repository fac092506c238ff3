// The file operations of the build command on the stub and the volume files: removing old volume
// files, putting the project's icon and password into the stub, reading the uninstaller it carries.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

// The volume files in `folder` (names "Setup" + digits + ".Cab", letters in any case), sorted
// by the package they belong to: `own` those whose trailer carries the build tag of the
// installer file `installer` (the package a build of that installer replaces), `others` the
// rest (another package's, orphans whose installer is gone, unreadable ones). Both in name order.
void FindVolumeFiles(const std::string& folder, const std::string& installer, std::vector<std::string>& own,
                     std::vector<std::string>& others);

// Removes the volume files of the installer `installer` from `folder` (the `own` list of
// FindVolumeFiles); other files, other packages' volume files and Setup.dll stay. Gives the
// count removed.
int DeleteOldVolumes(const std::string& folder, const std::string& installer);

// Puts an icon into the copied stub: the icon file must be exactly 2238 bytes, one 32 x 32
// image with 256 colours (its bitmap header is checked); its image (2216 bytes from byte 22)
// overwrites the stub at the first such bitmap header. Gives false, with the stub unchanged,
// when the icon is of another kind, a file cannot be opened, or the stub holds no such image.
bool ReplaceStubIcon(const std::string& installerFile, const std::string& iconFile);

enum class StubPasswordResult
{
    Written, // the stub's password place now holds the password
    NoPlace, // the stub has no password place (or more than one): it uses the default password
    Failed,  // the file cannot be read or written
};

// Writes `password` into the password place of the copied stub (PackageLayout.h,
// kStubPasswordMark), so the installer decodes the package scrambled with it.
StubPasswordResult PutStubPassword(const std::string& installerFile, std::uint32_t password);

// What a stub says of the uninstaller it carries (PackageLayout.h, kCarriedUninstallerMark).
struct CarriedUninstallerFacts
{
    bool carried = false; // the stub has exactly one carried-uninstaller place
    std::uint32_t size = 0;
    std::uint32_t crc = 0;
};

// Reads the carried-uninstaller place within the first `limit` bytes of `stubFile` (a stub, or an
// installer file, whose stub is its head). `facts.carried` is false when there is no such place
// or more than one. False when the file cannot be read.
bool ReadCarriedUninstaller(const std::string& stubFile, std::uint64_t limit, CarriedUninstallerFacts& facts);

} // namespace qb

// The checks of an install folder typed on the wizard's folder page, before anything is written:
// the form of the path, a folder that can take a new file, and the space on its drive. The
// questions to the file system go through an interface, so the rules are tested without Windows.
#pragma once

#include <cstdint>
#include <string>

namespace qb {

// What the wizard asks of the file system about a typed folder.
class IInstallPathProbe
{
public:
    enum class Kind
    {
        Missing,
        Folder,
        Other, // a file, or anything else that is no folder
    };
    virtual ~IInstallPathProbe() = default;
    virtual Kind GetKind(const std::string& path) = 0;
    // Whether a new file can be made in the existing `folder` (made and removed at once).
    virtual bool CanCreateFileIn(const std::string& folder) = 0;
    // The bytes free to the user on the drive of `folder`; false when Windows does not say.
    virtual bool GetFreeBytes(const std::string& folder, std::uint64_t& bytes) = 0;
};

enum class InstallPathProblem
{
    None,
    Invalid,      // not a full path of a folder below a drive or share root
    CannotCreate, // the nearest existing folder cannot take a new file
    DiskSpace,    // the drive has less free space than the product needs
};

struct InstallPathVerdict
{
    InstallPathProblem problem = InstallPathProblem::None;
    std::uint64_t freeBytes = 0; // for DiskSpace
};

// True for a full path ("C:\..." or "\\server\share\...") below its root, without the characters
// Windows forbids in names.
bool IsInstallPathForm(const std::string& path);

// The nearest folder of `path` that exists, `path` itself included; empty when that is a file
// or when nothing up to the root exists.
std::string NearestExistingFolder(const std::string& path, IInstallPathProbe& probe);

// Checks `path` in order: its form, a folder that takes a new file, then `neededBytes` of space.
InstallPathVerdict CheckInstallPath(const std::string& path, std::uint64_t neededBytes,
                                    IInstallPathProbe& probe);

} // namespace qb

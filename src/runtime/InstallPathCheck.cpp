// The install folder checks of the wizard's folder page.
#include "runtime/InstallPathCheck.h"

#include "runtime/InstallFolder.h"

namespace qb {

bool IsInstallPathForm(const std::string& path)
{
    const bool drive = path.size() >= 3 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') &&
                       path[1] == ':' && path[2] == '\\';
    const bool share = path.starts_with("\\\\");
    // A drive or share root is no folder of the product's own: refused as /D= refuses it.
    return (drive || share) && !IsRootPath(path) && PathRootLength(path) != 0 &&
           path.find_first_of("*?\"<>|") == std::string::npos;
}

std::string NearestExistingFolder(const std::string& path, IInstallPathProbe& probe)
{
    std::string existing = path;
    while (!existing.empty()) {
        const IInstallPathProbe::Kind kind = probe.GetKind(existing);
        if (kind != IInstallPathProbe::Kind::Missing)
            return kind == IInstallPathProbe::Kind::Folder ? existing : std::string();
        const std::size_t cut = existing.find_last_of('\\');
        existing = cut == std::string::npos || cut < 2 ? std::string() : existing.substr(0, cut);
    }
    return existing;
}

InstallPathVerdict CheckInstallPath(const std::string& path, std::uint64_t neededBytes,
                                    IInstallPathProbe& probe)
{
    if (!IsInstallPathForm(path))
        return {InstallPathProblem::Invalid};
    // A folder that cannot be made or written is refused now, not halfway through the install.
    const std::string existing = NearestExistingFolder(path, probe);
    if (existing.empty() || !probe.CanCreateFileIn(existing))
        return {InstallPathProblem::CannotCreate};
    std::uint64_t freeBytes = 0;
    if (probe.GetFreeBytes(existing, freeBytes) && freeBytes < neededBytes)
        return {InstallPathProblem::DiskSpace, freeBytes};
    return {};
}

} // namespace qb

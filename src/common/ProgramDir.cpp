// Program folder lookup with a test override.
#include "common/ProgramDir.h"

#include "platform/ExecutableDir.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"

#include <cstdlib>

namespace qb {
namespace {

// An empty override means none is set; SetProgramDir("") clears it, since WithSeparator leaves an
// empty string empty.
std::string& Override()
{
    static std::string folder;
    return folder;
}

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != kPathSeparator && folder.back() != '/')
        folder += kPathSeparator;
    return folder;
}

bool HoldsConfig(const std::string& folder)
{
    return GetFileKind(folder + kConfigFolder) == FileKind::Folder;
}

} // namespace

std::string ProgramDirOfExecutable(const std::string& executableDir)
{
    std::string folder = WithSeparator(executableDir);
    if (folder.empty() || HoldsConfig(folder))
        return folder;
    const std::string bin = std::string("bin") + kPathSeparator;
    // The size check keeps a bare "bin" folder from turning into an empty parent. With '/' as
    // separator, "/usr/bin/" tries "/usr/" plus kInstalledProgramDir and falls back to itself when
    // that holds no config.
    if (folder.size() > bin.size() && folder.ends_with(bin)) {
        std::string installed = folder.substr(0, folder.size() - bin.size()) + kInstalledProgramDir;
        if (HoldsConfig(installed))
            return installed;
    }
    return folder;
}

std::string GetProgramDir()
{
    // The override comes first, then a non-empty kProgramDirVariable, read on every call, then the
    // executable's folder, worked out once on first need and cached.
    if (!Override().empty())
        return Override();
    if (const char* forced = std::getenv(kProgramDirVariable); forced && *forced)
        return WithSeparator(forced);
    static const std::string programDir = ProgramDirOfExecutable(GetExecutableDir());
    return programDir;
}

void SetProgramDir(const std::string& folder)
{
    Override() = WithSeparator(folder);
}

} // namespace qb

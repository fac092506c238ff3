// The figures of a finished build, read from its result and the files it published.
#include "package/build/BuildSummary.h"

#include "package/PackageLayout.h"
#include "platform/FileIO.h"

namespace qb {

// Sizes the installer, then adds each volume file beside it, numbered from 2 and stopping at the
// first missing one, so a gap ends the count; the file count and input bytes come from the result
// unchanged.
bool SummarizeBuild(const BuildResult& result, BuildSummary& summary)
{
    const std::string& installerPath = result.installerPath;
    const std::int64_t installerSize = GetFileSize(installerPath);
    if (installerSize < 0)
        return false;
    summary.installerPath = installerPath;
    summary.totalBytes = static_cast<std::uint64_t>(installerSize);
    // Without a '/' in the path, npos + 1 wraps to 0 and the folder is empty, so volume names are
    // looked up as they are.
    const std::string folder = installerPath.substr(0, installerPath.find_last_of('/') + 1);
    summary.volumes = 0;
    for (std::int64_t size; (size = GetFileSize(folder + VolumeFileName(summary.volumes + 2))) >= 0;) {
        summary.totalBytes += static_cast<std::uint64_t>(size);
        ++summary.volumes;
    }
    summary.files = result.files;
    summary.inputBytes = result.inputBytes;
    return true;
}

} // namespace qb

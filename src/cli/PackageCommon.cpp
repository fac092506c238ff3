// Opening a package for inspect, verify and extract.
#include "cli/PackageCommon.h"

#include "package/CompressSettings.h"

namespace qb::cli {

bool OpenPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                 std::vector<FileRecord>& records, std::string& error)
{
    std::string text;
    return reader.Open(path, &error) && reader.ReadScript(text, GetCompressPassword(), &error) &&
           ParseBuildScript(text, script, records, &error);
}

} // namespace qb::cli

// Opening a package for inspect, verify and extract.
#include "cli/PackageCommon.h"

#include "cli/CliCommon.h"
#include "common/EscapedText.h"
#include "package/codec/CompressSettings.h"

#include <cstdio>

namespace qb::cli {

bool OpenPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                 std::vector<FileRecord>& records, std::string& error)
{
    std::string text;
    return reader.Open(path, &error) && reader.ReadScript(text, GetCompressPassword(), &error) &&
           ParseBuildScript(text, script, records, &error);
}

bool OpenValidPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                      ValidatedPackage& package, std::string& error)
{
    if (!reader.Open(path, &error))
        return false;
    std::vector<std::string> problems;
    if (ValidatePackage(reader, GetCompressPassword(), script, package, problems))
        return true;
    for (const std::string& problem : problems) {
        if (IsJsonOutput())
            PrintJsonMessage("error", "damaged", problem);
        else
            std::fprintf(stderr, "quillbundle-cli: %s\n", EscapeControls(problem).c_str());
    }
    error = path + " is damaged: " + std::to_string(problems.size()) +
            (problems.size() == 1 ? " problem" : " problems");
    return false;
}

} // namespace qb::cli

// quillbundle-cli verify INSTALLER.exe
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/PackageCommon.h"

#include "package/CompressSettings.h"

#include <cstdio>

namespace qb::cli {

int RunVerifyCommand(const Args& args)
{
    if (args.size() != 1)
        return UsageError("usage: verify INSTALLER.exe");
    CPackageReader reader;
    CInstallProject script(true);
    std::vector<FileRecord> records;
    std::string error;
    if (!OpenPackage(args[0], reader, script, records, error))
        return Fail(error);
    std::vector<std::string> problems;
    if (!VerifyPackage(reader, script, records, GetCompressPassword(), problems)) {
        for (const std::string& problem : problems)
            std::fprintf(stderr, "quillbundle-cli: %s\n", problem.c_str());
        return Fail(args[0] + " is damaged: " + std::to_string(problems.size()) + " problems");
    }
    std::printf("%s: OK, %zu files in the installer and %zu volume files\n", args[0].c_str(), records.size(),
                reader.GetVolumes().size());
    return 0;
}

} // namespace qb::cli

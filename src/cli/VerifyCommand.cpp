// quillbundle-cli verify INSTALLER.exe
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "cli/PackageCommon.h"

#include <cstdio>

namespace qb::cli {

int RunVerifyCommand(const Args& args)
{
    // The only argument is the installer path; any other count of arguments ends the command with
    // the usage text.
    if (args.size() != 1)
        return UsageError("usage: verify INSTALLER.exe [--json]");
    CPackageReader reader;
    CInstallProject script(true);
    ValidatedPackage package;
    std::string error;
    // OpenValidPackage fills the reader, the script and the package together; on failure only
    // `error` is used.
    if (!OpenValidPackage(args[0], reader, script, package, error))
        return Fail(error);
    // In JSON mode the same two counts go out as fields and the text line below is not printed.
    if (IsJsonOutput()) {
        JsonEndFields()
            .Add("installer", args[0])
            .Add("files", static_cast<std::uint64_t>(package.records.size()))
            .Add("volumes", static_cast<std::uint64_t>(reader.GetVolumes().size()));
        return 0;
    }
    // The file count is the number of validated records, and the volume count comes from the
    // reader.
    std::printf("%s: OK, %zu files in the installer and %zu volume files\n", Printable(args[0]).c_str(),
                package.records.size(), reader.GetVolumes().size());
    return 0;
}

} // namespace qb::cli

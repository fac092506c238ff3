// quillbundle-cli: the command-line face of the program, for scripts and CI.
#include "cli/CliCommon.h"
#include "cli/Commands.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr const char* kUsage =
    "Usage: quillbundle-cli COMMAND [ARGS]\n"
    "\n"
    "Commands:\n"
    "  new NAME -o FILE.QBS          write a new default project named NAME\n"
    "  show FILE                     print the tasks, bound folders, languages and components\n"
    "  upgrade FILE [-o OUT]         save a project of any known version in the current format\n"
    "  build FILE.QBS [-o OUTDIR] [--stub FILE] [--uninstaller FILE] [--level N]\n"
    "                                build the installer of a project\n"
    "  inspect INSTALLER.exe         print the trailer, volumes, build script tasks and file records\n"
    "  verify INSTALLER.exe          read every packed file through all volumes and check it\n"
    "  extract INSTALLER.exe DIR     write every packed file below DIR/<token>/...\n"
    "  help                          print this text\n";

} // namespace

int main(int argc, char** argv)
{
    using namespace qb::cli;
    if (argc < 2) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string command = argv[1];
    Args args(argv + 2, argv + argc);
    if (command == "help" || command == "--help" || command == "-h") {
        std::fputs(kUsage, stdout);
        return 0;
    }
    LoadTextsQuietly();
    if (command == "new")
        return RunNewCommand(args);
    if (command == "show")
        return RunShowCommand(args);
    if (command == "upgrade")
        return RunUpgradeCommand(args);
    if (command == "build")
        return RunBuildCommand(args);
    if (command == "inspect")
        return RunInspectCommand(args);
    if (command == "verify")
        return RunVerifyCommand(args);
    if (command == "extract")
        return RunExtractCommand(args);
    return UsageError("unknown command '" + command + "'");
}

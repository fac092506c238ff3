// quillbundle-cli: the command-line face of the program, for scripts and CI.
#include "cli/CliCommon.h"
#include "cli/CommandHelp.h"
#include "cli/Commands.h"
#include "platform/Console.h"

#include <cstdio>
#include <cstring>

namespace {

using namespace qb::cli;

int RunCommand(const std::string& command, const Args& args)
{
    // An unknown command is a usage error with exit code 2.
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
    if (command == "try")
        return RunTryCommand(args);
    return UsageError("unknown command '" + command + "'");
}

bool IsHelpOption(const std::string& arg)
{
    return arg == "--help" || arg == "-h";
}

} // namespace

int main(int argc, char** argv)
{
    // With no command the usage goes to standard error with exit code 2; asked for with "help", it
    // goes to standard output with 0.
    if (argc < 2) {
        std::fputs(UsageText().c_str(), stderr);
        return kExitUsage;
    }
    std::string command = argv[1];
    Args args(argv + 2, argv + argc);
    // Checked before anything else, so any arguments after it are ignored.
    if (command == "--version" || command == "-V" || command == "version") {
        std::printf("quillbundle-cli %s\n", kCliVersion);
        return 0;
    }
    if (command == "help" || IsHelpOption(command)) {
        if (args.empty()) {
            std::fputs(UsageText().c_str(), stdout);
            return 0;
        }
        // "help CMD" looks only at the first argument after "help".
        std::string help = CommandHelpText(args.front());
        if (help.empty())
            return UsageError("unknown command '" + args.front() + "'");
        std::fputs(help.c_str(), stdout);
        return 0;
    }
    std::string help = CommandHelpText(command);
    // "CMD --help" prints help only when it is the sole argument; otherwise "--help" is left to
    // the command.
    if (!help.empty() && args.size() == 1 && IsHelpOption(args.front())) {
        std::fputs(help.c_str(), stdout);
        return 0;
    }
    // Machine-readable output for the commands that have it. Their interrupts are handled
    // before anything is printed, so every start event gets its end event.
    if (command == "build" || command == "inspect" || command == "verify" || command == "try") {
        // Interrupts are caught before the start event, so an interrupt cannot end the process
        // without its end event.
        qb::CatchInterrupts();
        if (TakeJsonOption(args))
            BeginJsonOutput(command);
    }
    LoadTextsQuietly();
    // Every command's code passes through EndJsonOutput, which ends interrupts and, with JSON on,
    // prints the end event.
    return EndJsonOutput(RunCommand(command, args));
}

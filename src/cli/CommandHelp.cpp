// Help texts of the commands; the man page quillbundle-cli.1 says the same at more length.
#include "cli/CommandHelp.h"

#include <string_view>

namespace qb::cli {
namespace {

// One row of the help table; every member views a string literal, so the table needs no storage of
// its own.
struct CommandHelp
{
    std::string_view name;
    std::string_view usage;   // after "quillbundle-cli "
    std::string_view summary; // one line for the overview
    std::string_view details; // the options, one per line
};

// The order of this table is the order of the overview in UsageText, and CommandHelpText searches
// it from the top. Every name must be at most 10 characters long, because UsageText pads each name
// to 10 columns. Each line of details ends in a newline; an empty details string means the command
// has no Options section.
constexpr CommandHelp kCommands[] = {
    {"new", "new NAME -o FILE.QBS", "write a new default project named NAME",
     "  -o FILE.QBS    the project file to write\n"},
    {"show", "show FILE", "print the tasks, bound folders, languages and components", ""},
    {"upgrade", "upgrade FILE [-o OUT]", "save a project of any known version in the current format",
     "  -o OUT         write to OUT instead of FILE\n"},
    {"build",
     "build FILE.QBS [-o OUTDIR] [--stub FILE] [--uninstaller FILE] [--method deflate|solid] [--level N]\n"
     "                      [--sign CERT.pfx [--sign-password-file FILE] [--timestamp URL]] [--json]",
     "build the installer of a project",
     "  -o OUTDIR                  the output folder (default: the project's, else its Release folder)\n"
     "  --stub FILE                the installer stub instead of the program folder's Setup.dll\n"
     "  --uninstaller FILE         the uninstaller instead of the program folder's Quil-UnInstall.exe\n"
     "  --method deflate|solid     deflate (the default, fastest) or solid LZMA2 blocks (smaller)\n"
     "  --level N                  1 to 12 with deflate (default 6), 1 to 9 with solid (default 2)\n"
     "  --sign CERT.pfx            sign the uninstaller and the installer with osslsigncode\n"
     "  --sign-password-file FILE  the certificate's password: the first line of FILE\n"
     "  --timestamp URL            an RFC 3161 time-stamp server (without it signing needs no network)\n"
     "  --json                     JSON Lines events on standard output (docs/cli.md)\n"},
    {"inspect", "inspect INSTALLER.exe [--json]",
     "print the trailer, volumes, build script tasks and file records",
     "  --json         one JSON object per line: the package, each task, each file record\n"},
    {"verify", "verify INSTALLER.exe [--json]", "read every packed file through all volumes and check it",
     "  --json         JSON Lines events on standard output\n"},
    {"extract", "extract INSTALLER.exe DIR", "write every packed file below DIR/<token>/...", ""},
    {"try",
     "try INSTALLER.exe [--dir C:\\Folder] [--keep] [--timeout SECONDS] [--wizard-screenshots DIR] "
     "[--json]",
     "install an installer silently in a throwaway wine prefix, report, uninstall and report leftovers",
     "  --dir C:\\Folder     install there (/D=) instead of the package's install path\n"
     "  --keep             keep the prefix afterwards and print where it is\n"
     "  --timeout SECONDS  the time limit of the whole run (default 600)\n"
     "  --wizard-screenshots DIR\n"
     "                     also walk the wizard with its defaults in a prefix of its own and\n"
     "                     keep a PNG of each page in DIR (en-01-welcome.png, zh-01-...)\n"
     "  --json             JSON Lines events on standard output (docs/cli.md)\n"
     "\n"
     "Wine is no sandbox: the installer runs as you, with your rights on this computer. The\n"
     "prefix has no drive z: and no links to your home folders, but a program can still reach\n"
     "your files through wine. Try only installers you would run yourself.\n"
     "Exit code 0 when the install succeeded, every file of the package arrived identical and\n"
     "the uninstall left nothing but what the package keeps and what waits for a restart.\n"
     "Needs the Debian packages wine and wine64 (and xvfb when no display is set; xdotool and\n"
     "imagemagick for --wizard-screenshots).\n"},
};

} // namespace

// Builds the overview from a fixed header, then one line per row of kCommands, then the help line
// and the exit codes.
std::string UsageText()
{
    std::string text = "Usage: quillbundle-cli COMMAND [ARGS]\n"
                       "       quillbundle-cli COMMAND --help\n"
                       "       quillbundle-cli --version\n\nCommands:\n";
    for (const CommandHelp& command : kCommands) {
        std::string name(command.name);
        // Padding to 10 puts every summary in the same column. For example, "show" is 4
        // characters, so 6 spaces follow it and the summary starts at column 12, after the 2
        // leading spaces.
        text += "  " + name + std::string(10 - name.size(), ' ') + std::string(command.summary) + "\n";
    }
    // The help command has no row in the table, so its line is written here, and
    // CommandHelpText("help") finds nothing.
    text += "  help [COMMAND]  print this text or a command's help\n"
            "\nExit codes: 0 success, 1 failure, 2 usage error, 130 cancelled.\n";
    return text;
}

// A linear search for an exact, case-sensitive match of the name.
std::string CommandHelpText(const std::string& name)
{
    for (const CommandHelp& command : kCommands) {
        if (command.name != name)
            continue;
        // The summaries carry no final period, so one is added here; in the overview they stand
        // without it.
        std::string text = "Usage: quillbundle-cli " + std::string(command.usage) + "\n\n" +
                           std::string(command.summary) + ".\n";
        // Commands whose details are empty, such as show and extract, get only the usage line and
        // the summary.
        if (!command.details.empty())
            text += "\nOptions:\n" + std::string(command.details);
        return text;
    }
    // An empty string tells the caller that no command has this name.
    return {};
}

} // namespace qb::cli

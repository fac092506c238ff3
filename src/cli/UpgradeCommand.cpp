// quillbundle-cli upgrade FILE [-o OUT]
#include "cli/CliCommon.h"
#include "cli/Commands.h"
#include "common/EscapedText.h"

#include <cstdio>

namespace qb::cli {

int RunUpgradeCommand(const Args& args)
{
    std::string input;
    std::string output;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            output = args[++i];
        else if (input.empty())
            input = args[i];
        else
            return UsageError("unexpected argument '" + args[i] + "'");
    }
    if (input.empty())
        return UsageError("usage: upgrade FILE [-o OUT]");

    CInstallProject project;
    project.NewProject();
    std::string error;
    if (!LoadProjectFile(project, input, error))
        return Fail(error);
    // Written over itself the damaged file would lose what could not be read; the project's
    // save refuses that, and a copy under another name says what it lacks.
    if (std::string damage = DamageNotice(project, input); !damage.empty())
        std::fprintf(stderr, "quillbundle-cli: warning: %s\n", EscapeControls(damage).c_str());
    if (!output.empty())
        project.SetFileName(output);
    if (!project.Save(false, &error))
        return Fail(error);
    return 0;
}

} // namespace qb::cli

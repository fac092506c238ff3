// quillbundle-cli new NAME -o FILE.QBS
#include "cli/CliCommon.h"
#include "cli/Commands.h"

#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"

namespace qb::cli {

int RunNewCommand(const Args& args)
{
    std::string name;
    std::string output;
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "-o" && i + 1 < args.size())
            output = args[++i];
        else if (name.empty())
            name = args[i];
        else
            return UsageError("unexpected argument '" + args[i] + "'");
    }
    if (name.empty() || output.empty())
        return UsageError("usage: new NAME -o FILE.QBS");
    if (name.find_first_of("<\r\n") != std::string::npos)
        return Fail("a project name cannot hold \"<\" or a line break");

    CInstallProject project;
    project.NewProject();
    // The template's first subtask of task 2401 holds the name and the path that follows from it.
    if (CTask* properties = project.FindTask(kTaskProperties)) {
        CSubTask* subTask = properties->GetSubTask(0);
        for (size_t f = 0; subTask && f < subTask->GetFieldCount(); ++f) {
            CTaskField* field = subTask->GetField(f);
            if (field->GetType() == ftProjectName)
                field->SetValue(name);
            else if (field->GetType() == ftInstallPath)
                field->SetValue(DefaultInstallPath(name));
        }
    }
    project.SetProjectName(name);
    project.SetFileName(output);
    std::string error;
    if (!project.Save(false, &error))
        return Fail(error);
    return 0;
}

} // namespace qb::cli

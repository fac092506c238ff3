// quillbundle-cli new NAME -o FILE.QBS
#include "cli/CliCommon.h"
#include "cli/Commands.h"

#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"

namespace qb::cli {

// "-o" takes the argument that follows it. A final "-o" with nothing after it is taken as the name
// if none is set yet, and is a usage error otherwise.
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
    // The name is refused if it holds "<", a carriage return or a line feed.
    if (name.find_first_of("<\r\n") != std::string::npos)
        return Fail("a project name cannot hold \"<\" or a line break");

    CInstallProject project;
    // The project is filled from the template first, so the fields set below overwrite the
    // template's values.
    project.NewProject();
    // The template's first subtask of the kTaskProperties task holds the name and the path that follows from
    // it.
    CTask* properties = project.FindTask(kTaskProperties);
    // If there is no kTaskProperties task or it has no first subtask, the fields are left as the
    // template has them; the project name is still set below.
    if (CSubTask* subTask = properties ? properties->GetSubTask(0) : nullptr) {
        for (CTaskField& field : subTask->FieldsOfType(ftProjectName))
            field.SetValue(name);
        for (CTaskField& field : subTask->FieldsOfType(ftInstallPath))
            field.SetValue(DefaultInstallPath(name));
    }
    project.SetProjectName(name);
    project.SetFileName(output);
    std::string error;
    if (!project.Save(false, &error))
        return Fail(error);
    return 0;
}

} // namespace qb::cli

// quillbundle-cli show FILE
#include "cli/CliCommon.h"
#include "cli/Commands.h"

#include "common/EscapedText.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"

#include <cstdio>

namespace qb::cli {

int RunShowCommand(const Args& args)
{
    // Exactly one argument is accepted: the project file.
    if (args.size() != 1)
        return UsageError("usage: show FILE");
    CInstallProject project;
    // The project starts from the template and then the file is loaded into it.
    project.NewProject();
    std::string error;
    if (!LoadProjectFile(project, args[0], error))
        return Fail(error);

    // Every string that comes from the project file goes through EscapeControls, so control
    // characters in it are shown escaped instead of being sent to the terminal.
    std::printf("Project: %s\n", EscapeControls(project.GetProjectName()).c_str());
    // The install path, publisher and version are all read from the stGetAllVar subtask of the
    // kTaskProperties task.
    std::printf("Install path: %s\n",
                EscapeControls(project.GetFieldValue(kTaskProperties, stGetAllVar, ftInstallPath)).c_str());
    std::printf("Publisher: %s\n",
                EscapeControls(project.GetFieldValue(kTaskProperties, stGetAllVar, ftCompanyDesc)).c_str());
    std::printf(
        "Version: %s\n",
        EscapeControls(project.GetFieldValue(kTaskProperties, stGetAllVar, ftProductVersion)).c_str());

    std::printf("\nTasks:\n");
    for (const CTask& task : project.Tasks()) {
        // Each task's line shows its ID and type, " exec" when it is marked to run, and its name;
        // its subtasks and fields are listed below it with deeper indents.
        std::printf("  %s %s%s %s\n", EscapeControls(task.GetID()).c_str(), GetTaskTypeName(task.GetType()),
                    task.GetIsExec() ? " exec" : "", EscapeControls(task.GetName()).c_str());
        for (const CSubTask& subTask : task.SubTasks()) {
            std::printf("    %s %s\n", EscapeControls(subTask.GetID()).c_str(),
                        GetSubTaskTypeName(subTask.GetType()));
            for (const CTaskField& field : subTask.Fields())
                std::printf("      %s = %s\n", GetFieldTypeName(field.GetType()),
                            EscapeControls(field.GetValue()).c_str());
        }
    }

    std::printf("\nBound folders:\n");
    std::vector<std::string> folders;
    project.GetBoundFolders(folders, false);
    for (const std::string& line : folders)
        std::printf("  %s\n", EscapeControls(line).c_str());

    std::printf("\nLanguages:\n");
    CLanguageList& languages = project.GetLanguageList();
    // A checked language is shown with [x] and an unchecked one with [ ], and each code is
    // followed by its caption.
    for (size_t i = 0; i < languages.GetCount(); ++i)
        std::printf("  [%c] %s %s\n", languages.IsChecked(i) ? 'x' : ' ',
                    EscapeControls(languages.GetCode(i)).c_str(),
                    EscapeControls(GetLanguageCaption(languages.GetCode(i))).c_str());

    std::printf("\nComponents:\n");
    CComList& components = project.GetComponentList();
    for (size_t i = 0; i < components.GetCount(); ++i)
        std::printf("  [%c] %s\n", components.IsChecked(i) ? 'x' : ' ',
                    EscapeControls(components.GetName(i)).c_str());
    // Once the project has loaded, the command always ends with exit code 0.
    return 0;
}

} // namespace qb::cli

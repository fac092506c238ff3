// The default project template.
#include "project/ProjectTemplate.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"

namespace qb {

// Holds 23 IDs, the size the header declares, so adding a task means changing both.
const char* const kTemplateTaskOrder[23] = {
    kTaskProperties,
    kTaskWelcome,
    kTaskLicence,
    kTaskReadme,
    kTaskProgramFolder,
    kTaskInstallPath,
    kTaskNoSettings,
    kTaskFinish1,
    kTaskFinish2,
    kTaskBoundFolders,
    kTaskComponents,
    kTaskShortcuts,
    kTaskRegisterComponents,
    kTaskRegistry,
    kTaskFonts,
    kTaskFileFilter,
    kTaskKeptFiles,
    kTaskNoCompress,
    kTaskCleanUp,
    kTaskRunAfterInstall,
    kTaskUninstall,
    kTaskIconList,
    kTaskExtractFiles,
};

namespace {

// Short form for the default variable texts filled into template subtasks; the index picks the
// text.
std::string V(int index)
{
    return DefaultVariable(index);
}

// The Options subtask's IsShow field decides whether the page is shown; IsPageShown reads it ahead
// of the task's IsExec.
void AddOptions(CTask& task, int& counter, bool shown)
{
    AddSubTask(task, counter, stOptions, {{ftIsShow, shown ? "1" : "0"}});
}

} // namespace

void BuildTemplateTask(const std::string& id, const std::string& projectName, const std::string& publisher,
                       int& counter, CTask& task)
{
    // The counter restarts for each task, so every task's subtask numbering begins at the same
    // value; clearing drops any subtasks the caller's task already held.
    ResetSubTaskID(counter);
    task.Clear();
    task.SetID(id);
    // The name comes from the FunctionPanel resource section by ID, as CTask::LoadFromXml also
    // does.
    task.SetName(GetResourceText(ResourceSection::FunctionPanel, id));
    // Any four-character ID starting with "20" counts as a dialog page, e.g. "2012" gives
    // ShowDialogBox; of the rest only the extract-files task gets a type other than DataSetting.
    bool isPage = id.size() == 4 && id[0] == '2' && id[1] == '0';
    task.SetType(isPage ? ttShowDialogBox : id == kTaskExtractFiles ? ttExtractFiles : ttDataSetting);
    // Only these five tasks start with IsExec set; for a task without an Options subtask, such as
    // the no-settings task, IsExec alone decides whether its page shows.
    task.SetIsExec(id == kTaskWelcome || id == kTaskProgramFolder || id == kTaskInstallPath ||
                   id == kTaskNoSettings || id == kTaskFinish2);

    if (id == kTaskProperties) {
        // The install path becomes the Program Files token plus the project name, e.g. "Demo"
        // gives "[Program Files]\Demo"; disk size and version are fixed texts, and the picture,
        // output, language and icon fields start empty.
        AddSubTask(task, counter, stGetAllVar,
                   {{ftProjectName, projectName},
                    {ftInstallPath, DefaultInstallPath(projectName)},
                    {ftCompanyDesc, publisher},
                    {ftProductVersion, "1.0"},
                    {ftDiskSize, "671088640"},
                    {ftAdPicture, ""},
                    {ftTopFramePicture, ""},
                    {ftOutPutPath, ""},
                    {ftProvideForInstall, ""},
                    {ftAppFileIcon, ""},
                    {ftLanguage, ""}});
    } else if (id == kTaskWelcome) {
        AddSubTask(task, counter, stShowBitmap, {{ftPosX, "0"}, {ftPosY, "0"}, {ftFile, ""}});
        // The first description joins three default texts into one field; the other two stay
        // separate fields, in order.
        AddSubTask(task, counter, stGetValue,
                   {{ftDescription, V(18) + V(17) + V(19)}, {ftDescription, V(20)}, {ftDescription, V(21)}});
        AddOptions(task, counter, true);
    } else if (id == kTaskLicence) {
        AddSubTask(task, counter, stShowTopFrame, {{ftSubject, V(22)}, {ftDescription, V(23)}});
        // Licence and readme pages keep an empty file with file type "S" and start hidden through
        // their Options subtask.
        AddSubTask(task, counter, stShowSoftDoc, {{ftFileType, "S"}, {ftFile, ""}});
        AddOptions(task, counter, false);
    } else if (id == kTaskReadme) {
        AddSubTask(task, counter, stShowTopFrame, {{ftSubject, V(24)}, {ftDescription, V(25)}});
        AddSubTask(task, counter, stShowReadme, {{ftFileType, "S"}, {ftFile, ""}});
        AddOptions(task, counter, false);
    } else if (id == kTaskProgramFolder) {
        AddSubTask(task, counter, stShowTopFrame, {{ftSubject, V(31)}, {ftDescription, V(32)}});
        AddSubTask(task, counter, stGetValue, {{ftDescription, V(33)}, {ftDescription, V(34)}});
        AddOptions(task, counter, true);
    } else if (id == kTaskInstallPath) {
        AddSubTask(task, counter, stShowTopFrame, {{ftSubject, V(35)}, {ftDescription, V(36)}});
        AddSubTask(task, counter, stGetValue,
                   {{ftDescription, V(37)},
                    {ftDescription, V(38)},
                    {ftDescription, V(39)},
                    {ftDescription, V(40)},
                    {ftDescription, V(41)}});
        AddOptions(task, counter, true);
    } else if (id == kTaskFinish1) {
        AddSubTask(task, counter, stShowTopFrame, {{ftSubject, V(42)}, {ftDescription, V(43)}});
        AddSubTask(
            task, counter, stGetValue,
            {{ftDescription, V(44)}, {ftDescription, V(45)}, {ftDescription, V(46)}, {ftDescription, V(47)}});
        AddOptions(task, counter, false);
    } else if (id == kTaskFinish2) {
        AddSubTask(task, counter, stShowTopFrame, {{ftSubject, V(48)}, {ftDescription, V(49)}});
        // The finish page carries a position of 50, 100 ahead of its description, in that field
        // order.
        AddSubTask(task, counter, stGetValue, {{ftPosX, "50"}, {ftPosY, "100"}, {ftDescription, V(50)}});
        AddOptions(task, counter, true);
    } else if (id == kTaskBoundFolders) {
        // Each folder is a PathDesc field followed by an empty PathValue field, six pairs in all;
        // the fonts entry is the Windows token plus "\Fonts", i.e. "[Windows Directory]\Fonts".
        std::string windows = SpecialFolderToken(sfWindowsDirectory);
        AddSubTask(task, counter, stGetAllVar,
                   {{ftPathDesc, SpecialFolderToken(sfInstallDir)},
                    {ftPathValue, ""},
                    {ftPathDesc, windows},
                    {ftPathValue, ""},
                    {ftPathDesc, windows + "\\Fonts"},
                    {ftPathValue, ""},
                    {ftPathDesc, SpecialFolderToken(sfSystemDirectory)},
                    {ftPathValue, ""},
                    {ftPathDesc, SpecialFolderToken(sfDesktopDirectory)},
                    {ftPathValue, ""},
                    {ftPathDesc, SpecialFolderToken(sfProgramFiles)},
                    {ftPathValue, ""}});
    } else if (id == kTaskComponents) {
        AddSubTask(task, counter, stGetValue, {{ftComList, ""}});
    } else if (id == kTaskUninstall) {
        // Uninstall starts with CreateUnInstall1 on and CreateUnInstall2 off.
        AddSubTask(task, counter, stGetValue,
                   {{ftCreateUnInstall1, "1"}, {ftCreateUnInstall2, "0"}, {ftUnInstallEx, ""}});
    } else if (id == kTaskExtractFiles) {
        // Extract-files starts with an empty folder list and an empty file list; tasks with no
        // branch here, such as the registry or fonts tasks, get no subtasks at all.
        AddSubTask(task, counter, stFolderList, {});
        AddSubTask(task, counter, stFileList, {});
    }
}

} // namespace qb

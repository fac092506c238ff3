// Reading the after-file steps of a package's project and resolving their places.
#include "runtime/InstallSteps.h"

#include "common/PublicFunctions.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/RegistryInfo.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "runtime/RegistryValueText.h"

#include <charconv>

namespace qb {
namespace {

// Added to a shortcut's description to form its link file name: description "Demo" gives
// "\Demo.lnk" below each chosen folder.
constexpr const char* kLinkExtension = ".lnk";

// Stores the message only when the caller passed an error pointer, and always returns false so
// that callers can write `return Fail(...)`.
bool Fail(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

// A flag stored as a decimal number: set when it is not 0.
bool IsSetFlag(const std::string& value)
{
    // The whole text must be a decimal number: "1" and "-2" are set; "0", "", "1 " and a number
    // too large for long are not, so a missing field reads as not set.
    long number = 0;
    auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), number);
    return ec == std::errc() && end == value.data() + value.size() && number != 0;
}

// The folder part of a resolved path.
std::string FolderOf(const std::string& path)
{
    // Takes the text before the last backslash or slash: "C:\a\b.exe" gives "C:\a". A path with no
    // separator gives an empty folder.
    const std::size_t separator = path.find_last_of("\\/");
    return separator == std::string::npos ? std::string() : path.substr(0, separator);
}

// Every File value of the GetValue subtasks of a task.
std::vector<std::string> ListValues(const CInstallProject& script, const char* taskId)
{
    // A missing task gives an empty list, so its steps are simply skipped.
    std::vector<std::string> values;
    if (const CTask* task = script.FindTask(taskId))
        task->ForEachField(stGetValue, ftFile,
                           [&](const CTaskField& field) { values.push_back(field.GetValue()); });
    return values;
}

// Calls Resolve with isFolder left false, so a token alone is refused. On failure the message is
// `what`, the target in quotes, then Resolve's reason.
bool ResolveFile(const CInstallTargets& targets, const std::string& target, const char* what,
                 std::string& path, std::string* error)
{
    std::string reason;
    if (targets.Resolve(target, path, &reason))
        return true;
    return Fail(error, std::string(what) + " \"" + target + "\": " + reason);
}

// Turns each stRegistry subtask, in order, into one RegistryStep. The first unusable entry stops
// with an error and leaves the earlier steps in `steps`. A project with no registry task succeeds
// with none.
bool PlanRegistry(const CInstallProject& script, const CInstallTargets& targets, InstallSteps& steps,
                  std::string* error)
{
    const CTask* task = script.FindTask(kTaskRegistry);
    if (!task)
        return true;
    for (const CSubTask& subTask : task->SubTasksOfType(stRegistry)) {
        CRegistryInfo info;
        info.LoadFromSubTask(subTask);
        RegistryStep step;
        // An empty canonical root is treated as unknown; it is refused once the message text is
        // built.
        step.root = CanonicalRootKey(info.GetRootKey());
        step.subKey = info.GetSubKey();
        // Outer backslashes are stripped ("\Software\Demo\" gives "Software\Demo"), so that
        // joining root, key and value name with one backslash gives a single separator.
        while (!step.subKey.empty() && step.subKey.front() == '\\')
            step.subKey.erase(step.subKey.begin());
        while (!step.subKey.empty() && step.subKey.back() == '\\')
            step.subKey.pop_back();
        // Built from the root as the project writes it. It is used only in error messages.
        const std::string where = info.GetRootKey() + "\\" + step.subKey;
        if (step.root.empty())
            return Fail(error, "The registry entry " + where + " names an unknown root key");
        // A doubled backslash would give an empty key part, so it is refused along with "|" and an
        // empty key.
        if (step.subKey.empty() || step.subKey.find('|') != std::string::npos ||
            step.subKey.find("\\\\") != std::string::npos)
            return Fail(error, "The registry entry " + where + " names no usable key");
        step.name = info.GetValueName();
        step.remove = info.GetOperationType() == rotDelete;
        // Only rotWrite and rotDelete are accepted; any other operation stops the plan.
        if (!step.remove && info.GetOperationType() != rotWrite)
            return Fail(error, "The registry entry " + where + " has an unknown operation");
        step.onlyToKey = info.IsOnlyToKey();
        step.toDelete = info.IsToDelete();
        std::string reason;
        // Data is parsed only for a value that is written. Folder tokens in the text are expanded
        // first, so "[InstallDir]\a.exe" is stored as the real path.
        if (!step.onlyToKey && !step.remove &&
            !ParseRegistryValue(info.GetDataType(), ExpandTokens(info.GetValueText(), targets), step.data,
                                &reason))
            return Fail(error, "The registry value " + where + "\\" + step.name + ": " + std::move(reason));
        steps.registry.push_back(std::move(step));
    }
    return true;
}

// The folder name comes from the user's choice, else the task's description value, else the
// project name. It is resolved even without a shortcut task, so a successful plan always sets
// steps.startMenuFolder.
bool PlanShortcuts(const CInstallProject& script, const CInstallTargets& targets,
                   const InstallChoices& choices, InstallSteps& steps, std::string* error)
{
    const CTask* task = script.FindTask(kTaskShortcuts);
    std::string folderName = choices.startMenuFolder;
    if (folderName.empty() && task)
        if (const std::string* value = task->FindFirstValue(stGetValue, ftDescription))
            folderName = *value;
    if (folderName.empty())
        folderName = script.GetFieldValue(kTaskProperties, stGetAllVar, ftProjectName);
    // Kept in token form so that the Start-menu links below resolve under the same folder.
    const std::string startMenu = SpecialFolderToken(sfStartMenu) + "\\" + folderName;
    if (!ResolveFile(targets, startMenu, "The Start-menu folder", steps.startMenuFolder, error))
        return false;
    if (!task)
        return true;
    for (const CSubTask& subTask : task->SubTasksOfType(stCreateShortcutMenu)) {
        // A missing field gives an empty string, so an absent flag reads as not set.
        auto value = [&](std::uint8_t type) {
            const std::string* found = subTask.FindFirstValue(type);
            return found ? *found : std::string();
        };
        ShortcutStep step;
        step.description = value(ftDescription);
        step.optional = IsSetFlag(value(ftIsSpecExec));
        step.prompt = value(ftSpecExecDesc);
        ShortcutData link;
        const std::string folder = value(ftFolder);
        // With a folder field the target is folder, backslash, file: "[InstallDir]\bin" and
        // "a.exe" give "[InstallDir]\bin\a.exe". Without one, the file field alone is the target.
        if (!ResolveFile(targets, folder.empty() ? value(ftFile) : folder + "\\" + value(ftFile),
                         "The program of the shortcut", link.target, error))
            return false;
        link.arguments = ExpandTokens(value(ftParameter), targets);
        // The program's own folder becomes the working folder of each link.
        link.workingFolder = FolderOf(link.target);
        // The icon is resolved only when one is named; otherwise iconPath keeps its default.
        if (!value(ftIconFile).empty() &&
            !ResolveFile(targets, value(ftIconFile), "The icon of the shortcut", link.iconPath, error))
            return false;
        link.description = step.description;
        const std::string name = "\\" + step.description + kLinkExtension;
        struct Place
        {
            std::uint8_t flag;
            std::string target;
        };
        // The places are checked in this order: Start-menu folder, desktop, startup. Each set flag
        // adds one copy of `link` that differs only in linkPath. A shortcut with no flag set still
        // gets a step, with no links.
        const Place places[] = {
            {ftIsToFileLinkGroup, startMenu + name},
            {ftIsToDesktop, SpecialFolderToken(sfDesktopDirectory) + name},
            {ftIsToStartup, SpecialFolderToken(sfStartup) + name},
        };
        for (const Place& place : places) {
            if (!IsSetFlag(value(place.flag)))
                continue;
            if (!ResolveFile(targets, place.target, "The shortcut", link.linkPath, error))
                return false;
            step.links.push_back(link);
        }
        steps.shortcuts.push_back(std::move(step));
    }
    return true;
}

bool PlanFonts(const CInstallProject& script, const CInstallTargets& targets, InstallSteps& steps,
               std::string* error)
{
    // Looked up once, but it is checked only inside the loop. A project without fonts therefore
    // succeeds even when the Windows folder is unknown.
    const std::string* windows = targets.GetFolder(SpecialFolderToken(sfWindowsDirectory));
    for (const std::string& target : ListValues(script, kTaskFonts)) {
        FontStep step;
        if (!ResolveFile(targets, target, "The font", step.source, error))
            return false;
        if (!windows)
            return Fail(error, "The Windows folder is unknown");
        const std::string name = ExtractFileName(step.source);
        step.fontsPath = JoinPath(JoinPath(*windows, "Fonts"), name);
        // The extension is what RemoveFileExt cuts off, lowercased for ASCII letters only.
        // "Arial.TTF" gives ".ttf" and the value name "Arial (TrueType)". Any other extension,
        // such as ".fon", keeps the bare name.
        std::string extension = name.substr(RemoveFileExt(name).size());
        for (char& c : extension)
            if (c >= 'A' && c <= 'Z')
                c = static_cast<char>(c + 32);
        step.registryName = RemoveFileExt(name);
        if (extension == ".ttf" || extension == ".ttc")
            step.registryName += " (TrueType)";
        else if (extension == ".otf")
            step.registryName += " (OpenType)";
        steps.fonts.push_back(std::move(step));
    }
    return true;
}

} // namespace

// Scans left to right. At each "[" it tries every index from sfProgramFiles to sfStartup in order,
// and the first token that has a folder and matches here is replaced. Scanning goes on after the
// token in the source text, so a folder's own text is never expanded again.
std::string ExpandTokens(const std::string& text, const CInstallTargets& targets)
{
    std::string result;
    std::size_t at = 0;
    while (at < text.size()) {
        bool replaced = false;
        if (text[at] == '[') {
            for (int index = sfProgramFiles; index <= sfStartup && !replaced; ++index) {
                const std::string token = SpecialFolderToken(index);
                const std::string* folder = targets.GetFolder(token);
                // A token without a folder is skipped, so its text is copied unchanged.
                if (!folder || text.compare(at, token.size(), token) != 0)
                    continue;
                std::size_t length = token.size();
                // "[Absolute Directory]\D:\a" names D:\a: the token and its separator go.
                if (index == sfAbsoluteDirectory && folder->empty() && at + length < text.size() &&
                    text[at + length] == '\\')
                    ++length;
                result += *folder;
                at += length;
                replaced = true;
            }
        }
        // An unmatched "[" and every other character are copied one at a time.
        if (!replaced)
            result += text[at++];
    }
    return result;
}

// Resets `steps` first, so a repeated call never mixes in old entries. Then it plans registry,
// shortcuts, fonts, components, programs, clean-up and uninstall, in that order. The first failure
// stops the plan and leaves `steps` partly filled.
bool PlanInstallSteps(const CInstallProject& script, const CInstallTargets& targets,
                      const InstallChoices& choices, InstallSteps& steps, std::string* error)
{
    steps = InstallSteps();
    if (!PlanRegistry(script, targets, steps, error) ||
        !PlanShortcuts(script, targets, choices, steps, error) || !PlanFonts(script, targets, steps, error))
        return false;
    for (const std::string& value : ListValues(script, kTaskRegisterComponents)) {
        // "path/1": unregistered at uninstall; "path/0" or a path alone: left registered.
        const std::size_t slash = value.find('/');
        ComponentStep step;
        // Only the one character after the slash is compared, so "/10" also counts as set.
        step.unregisterAtUninstall = slash != std::string::npos && value.compare(slash + 1, 1, "1") == 0;
        if (!ResolveFile(targets, value.substr(0, slash), "The component", step.path, error))
            return false;
        steps.components.push_back(std::move(step));
    }
    for (const std::string& value : ListValues(script, kTaskRunAfterInstall)) {
        ProgramStep step;
        if (!ResolveFile(targets, value, "The program to run after installing", step.program, error))
            return false;
        // Only the working folder is derived; arguments stay empty.
        step.workingFolder = FolderOf(step.program);
        steps.programs.push_back(std::move(step));
    }
    for (const std::string& value : ListValues(script, kTaskCleanUp)) {
        std::string path;
        if (!ResolveFile(targets, value, "The file to clean up", path, error))
            return false;
        steps.cleanUp.push_back(std::move(path));
    }
    // With no uninstall task, both flags stay false and uninstallProgram stays empty from the
    // reset.
    if (const CTask* task = script.FindTask(kTaskUninstall)) {
        const std::string* entry = task->FindFirstValue(stGetValue, ftCreateUnInstall1);
        const std::string* shortcut = task->FindFirstValue(stGetValue, ftCreateUnInstall2);
        const std::string* program = task->FindFirstValue(stGetValue, ftUnInstallEx);
        steps.uninstallEntry = entry && IsSetFlag(*entry);
        steps.uninstallShortcut = shortcut && IsSetFlag(*shortcut);
        // The builder packs the extension program into the install folder under its file name.
        if (program && !program->empty() &&
            !ResolveFile(targets, SpecialFolderToken(sfInstallDir) + "\\" + ExtractFileName(*program),
                         "The uninstall extension program", steps.uninstallProgram, error))
            return false;
    }
    return true;
}

} // namespace qb

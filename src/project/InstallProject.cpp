// The install project container and its project file.
#include "project/InstallProject.h"

#include "common/AppInfo.h"
#include "common/MessageSink.h"
#include "common/PublicFunctions.h"
#include "platform/CodePage.h"
#include "platform/FileIO.h"
#include "platform/FileSystem.h"
#include "platform/SettingsStore.h"
#include "project/DefaultTasks.h"
#include "project/ProjectTemplate.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "texts/CoreTexts.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>

namespace qb {
namespace {

// Every line ToText writes ends with CR LF, and ParseProjectText joins the lines of one task with
// it again before LoadFromXml.
constexpr std::string_view kCrLf = "\r\n";
// ParseProjectText skips the first three lines (declaration, root start, version) and the last
// one, so these root lines must stay one per line in those places.
constexpr const char* kRootStartLine = "<InstallProject>";
constexpr const char* kRootEndLine = "</InstallProject>";

// Project files (and the build scripts read back by tools) are refused beyond this size.
constexpr std::uint64_t kMaxProjectFileSize = 1ull << 30;

// The error shown for a version line this program does not know.
constexpr const char* kVersionErrorCaption = "错误";
constexpr const char* kVersionErrorText = "文件格式不兼容,请使用本软件的更高版本打开该文件！";

struct KnownVersion
{
    const char* line;
    int fromVersion; // 0: current, else the upgrade table row
};

// The third line of a file must equal one of these exactly. Row 0 loads as saved and any other row
// loads unsaved. The 5.10 line maps to row 4, which UpgradeTasks has no case for, so it adds no
// tasks but still loads unsaved.
constexpr KnownVersion kVersions[] = {
    {"<Version>Quillbundle5.0</Version>", 1},
    {"<Version>Quillbundle5.08</Version>", 2},
    {"<Version>Quillbundle5.10</Version>", 4},
    {"<Version>Quillbundle5.39</Version>", 3},
    {kCurrentVersionLine, 0},
};

// Tasks that each older version lacks, added after the kTaskFonts task in this order.
std::vector<const char*> UpgradeTasks(int fromVersion)
{
    // An older row lacks more tasks: row 1 adds three, row 2 adds two and row 3 adds one, in the
    // order they are inserted.
    switch (fromVersion) {
    case 1:
        return {kTaskRunAfterInstall, kTaskFileFilter, kTaskKeptFiles};
    case 2:
        return {kTaskRunAfterInstall, kTaskFileFilter};
    case 3:
        return {kTaskRunAfterInstall};
    default:
        return {};
    }
}

// Cuts the name at its first dot, not its last: "app.v2.ext" gives "app", and a name with no dot
// is kept whole because find gives npos.
std::string BaseNameUpToFirstDot(const std::string& path)
{
    std::string name = ExtractFileName(path);
    return name.substr(0, name.find('.'));
}

// With `error`, the message only goes to the caller and nothing is shown; with null, it becomes a
// message box.
void Report(std::string* error, const std::string& message)
{
    if (error) {
        *error = message;
        return;
    }
    ShowMessageBox(nullptr, message, GetResourceText(ResourceSection::Message, "Error"), false);
}

} // namespace

CInstallProject::CInstallProject(bool isBuildCopy) : m_isBuildCopy(isBuildCopy) {}

CTask* CInstallProject::FindTask(std::string_view id) const
{
    for (const TaskPtr& task : m_tasks)
        if (task->GetID() == id)
            return task.get();
    return nullptr;
}

void CInstallProject::AddTask(TaskPtr task)
{
    if (task)
        m_tasks.push_back(std::move(task));
}

// Copies into the task already in the list, so its position and pointer stay the same; the project
// is marked unsaved even when nothing changes.
bool CInstallProject::ReplaceTask(const CTask& task)
{
    CTask* existing = FindTask(task.GetID());
    if (!existing)
        return false;
    existing->CopyFrom(task);
    SetSaved(false);
    return true;
}

// Appends at the end of the list; index 5, or an index outside the table, gives a task with an
// empty ID.
void CInstallProject::AppendEmptyTask(int defaultIndex)
{
    auto task = std::make_unique<CTask>();
    task->SetID(DefaultTaskID(defaultIndex));
    task->SetType(ttDataSetting);
    task->SetIsExec(false);
    task->SetName(GetResourceText(ResourceSection::FunctionPanel, task->GetID()));
    m_tasks.push_back(std::move(task));
}

// Gives an empty string both for a missing task and for a missing field, so the caller cannot tell
// these from an empty value.
std::string CInstallProject::GetFieldValue(std::string_view taskId, std::uint8_t subTaskType,
                                           std::uint8_t fieldType) const
{
    const CTask* task = FindTask(taskId);
    const std::string* value = task ? task->FindFirstValue(subTaskType, fieldType) : nullptr;
    return value ? *value : std::string();
}

void CInstallProject::GetFieldValues(std::string_view taskId, std::uint8_t subTaskType,
                                     std::uint8_t fieldType, std::vector<std::string>& list) const
{
    list.clear();
    if (const CTask* task = FindTask(taskId))
        task->ForEachField(subTaskType, fieldType,
                           [&list](const CTaskField& field) { list.push_back(field.GetValue()); });
}

// Every value goes to every subtask of the type: two such subtasks and three values give six new
// fields. The saved state is not changed.
void CInstallProject::AddFieldValues(std::string_view taskId, std::uint8_t subTaskType,
                                     std::uint8_t fieldType, const std::vector<std::string>& list)
{
    CTask* task = FindTask(taskId);
    if (!task)
        return;
    for (CSubTask& subTask : task->SubTasksOfType(subTaskType))
        for (const std::string& value : list)
            subTask.AddField(fieldType, value);
}

// Fields are read in order: each ftPathDesc sets the token for the ftPathValue fields after it,
// and the token starts empty in each subtask. A desc "[A]" followed by a value "C:\src" gives
// "[A]=C:\src".
void CInstallProject::GetBoundFolders(std::vector<std::string>& list, bool namesOnly) const
{
    list.clear();
    const CTask* task = FindTask(kTaskBoundFolders);
    if (!task)
        return;
    for (const CSubTask& subTask : task->SubTasksOfType(stGetAllVar)) {
        std::string token;
        for (const CTaskField& field : subTask.Fields()) {
            if (field.GetType() == ftPathDesc)
                token = field.GetValue();
            else if (field.GetType() == ftPathValue)
                list.push_back(namesOnly ? token : token + "=" + field.GetValue());
        }
    }
}

void CInstallProject::SetFileName(const std::string& path)
{
    m_fileName = path;
    m_tempFileName = path + kTempFileSuffix;
}

void CInstallProject::SetProjectName(const std::string& name)
{
    m_projectName = name;
    if (!m_isBuildCopy && m_view)
        m_view->SetWindowCaption(std::string(kApplicationTitle) + " - " + name);
}

void CInstallProject::SetSaved(bool saved)
{
    m_saved = saved;
    if (!m_isBuildCopy && m_view)
        m_view->SavedStateChanged(saved);
}

// Clearing the damage and stamp records makes IsDamagedOriginal and HasChangedOnDisk give false;
// the tree is cleared before nodes are added below.
void CInstallProject::NewProject()
{
    ClearTasks();
    m_languages.Load();
    m_components.Load();
    SetSaved(true);
    m_damage.clear();
    m_damagedPath.clear();
    m_stampPath.clear();
    if (m_view)
        m_view->ClearTree();
    SetProjectName(GetResourceText(ResourceSection::Message, "MyProjectName"));
    SetFileName("");

    std::string publisher = ReadProgramSetting("SoftCompanyDesc");
    auto addNode = [this](const std::string& id) {
        if (!m_view)
            return;
        int image = DefaultTaskImage(DefaultTaskIndex(id));
        m_view->AddTreeNode(GetResourceText(ResourceSection::FunctionPanel, id), image, image, std::stoi(id));
    };
    auto addTask = [&](const std::string& id, bool withNode) {
        auto task = std::make_unique<CTask>();
        BuildTemplateTask(id, m_projectName, publisher, m_subTaskId, *task);
        m_tasks.push_back(std::move(task));
        if (withNode)
            addNode(id);
    };

    // The call order fixes both the task order ToText writes and the tree order: page tasks 2002
    // to 2010 get no node, while kTaskDialogs gets a node but no task.
    addTask(kTaskProperties, true);
    for (const char* id : {kTaskWelcome, kTaskLicence, kTaskReadme, kTaskProgramFolder, kTaskInstallPath,
                           kTaskNoSettings, kTaskFinish1, kTaskFinish2})
        addTask(id, false);
    addTask(kTaskBoundFolders, true);
    addNode(kTaskDialogs);
    addTask(kTaskComponents, true);
    for (const char* id :
         {kTaskShortcuts, kTaskRegisterComponents, kTaskRegistry, kTaskFonts, kTaskFileFilter, kTaskKeptFiles,
          kTaskNoCompress, kTaskCleanUp, kTaskRunAfterInstall, kTaskUninstall})
        addTask(id, true);
    addTask(kTaskIconList, false);
    addTask(kTaskExtractFiles, false);
    if (m_view)
        m_view->ExpandTree();
}

// Three header lines, then each task's own XML text appended as it is, then the root end line: the
// layout ParseProjectText expects.
std::string CInstallProject::ToText() const
{
    std::string text;
    for (const char* line : {kDeclarationLine, kRootStartLine, kCurrentVersionLine}) {
        text += line;
        text += kCrLf;
    }
    for (const TaskPtr& task : m_tasks)
        text += task->ToXml();
    text += kRootEndLine;
    text += kCrLf;
    return text;
}

// Stops at the first field holding "<", CR or LF, because such a value would change the lines that
// ParseProjectText splits and scans for task starts and ends. With a null `error` it only gives
// false.
bool CheckProjectValues(const CInstallProject& project, std::string* error)
{
    for (const CTask& task : project.Tasks()) {
        for (const CSubTask& subTask : task.SubTasks()) {
            for (const CTaskField& field : subTask.Fields()) {
                const std::string& value = field.GetValue();
                if (value.find_first_of("<\r\n") == std::string::npos)
                    continue;
                if (error) {
                    std::string taskName = task.GetID();
                    if (!task.GetName().empty())
                        taskName += " (" + task.GetName() + ")";
                    *error =
                        CoreText("ProjectValueError", {taskName, GetFieldTypeName(field.GetType()), value});
                }
                return false;
            }
        }
    }
    return true;
}

// Each failed check returns before anything is written, so files and saved state stay as they
// were; a temporary save never changes the saved state, damage or stamp.
bool CInstallProject::Save(bool toTempFile, std::string* error)
{
    std::string message;
    if (!CheckProjectValues(*this, &message)) {
        Report(error, message);
        return false;
    }
    std::string bytes;
    if (!Utf8ToGb18030Escaped(ToText(), bytes)) {
        Report(error, CoreText("ProjectNotUtf8"));
        return false;
    }
    const std::string& path = toTempFile ? m_tempFileName : m_fileName;
    if (path.empty()) {
        Report(error, CoreText("ProjectNoFileName"));
        return false;
    }
    if (!toTempFile && IsDamagedOriginal()) {
        Report(error, CoreText("DamagedSaveRefused", {path}));
        return false;
    }
    if (!WriteFileAtomically(path, bytes, &message)) {
        Report(error, message);
        return false;
    }
    // After a real save, the file on disk matches the project again: the damage is dropped, and
    // the new stamp keeps this write from counting as an outside change.
    if (!toTempFile) {
        SetSaved(true);
        m_damage.clear();
        m_damagedPath.clear();
        RememberDiskStamp(path);
    }
    return true;
}

void CInstallProject::RememberDiskStamp(const std::string& path)
{
    m_stampPath = GetFileStamp(path, m_stamp) ? path : std::string();
}

bool CInstallProject::HasChangedOnDisk() const
{
    // Nothing is compared when no stamp was taken, or when the file name has been set to another
    // path since the stamp.
    if (m_stampPath.empty() || m_stampPath != m_fileName)
        return false;
    FileStamp now;
    // A file that cannot be stamped now, such as a deleted one, gives false.
    return GetFileStamp(m_fileName, now) && !(now == m_stamp);
}

void CInstallProject::ParseProjectText(std::string_view text, bool upgrade, int fromVersion)
{
    ClearTasks();
    std::vector<std::string> lines = SplitLines(text);
    std::vector<const char*> added = upgrade ? UpgradeTasks(fromVersion) : std::vector<const char*>();
    std::string accumulated;
    bool inside = false;
    // i starts at 3 and stops before the last line, so the header lines and the root end line are
    // never scanned; a text of four lines or fewer gives no tasks.
    for (size_t i = 3; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (inside) {
            accumulated += kCrLf;
            accumulated += line;
        }
        // A second start line before an end overwrites the text gathered so far; lines outside any
        // task are ignored.
        if (CTask::IsTaskStartLine(line)) {
            accumulated = line;
            inside = true;
        }
        // Checked after the start test, so a task whose start and end share one line still becomes
        // a task; its text gets a final CR LF.
        if (inside && CTask::IsTaskEndLine(line)) {
            accumulated += kCrLf;
            auto task = std::make_unique<CTask>();
            task->LoadFromXml(accumulated);
            m_tasks.push_back(std::move(task));
            inside = false;
        }
    }
    // The tasks an older version lacks go after the first kTaskFonts task, each only when the file
    // does not hold it anywhere (a mislabelled newer file must not get a second, empty copy).
    auto fonts = std::find_if(m_tasks.begin(), m_tasks.end(),
                              [](const TaskPtr& task) { return task->GetID() == kTaskFonts; });
    // Without a kTaskFonts task, no upgrade task is added at all.
    if (fonts == m_tasks.end())
        return;
    // insertAt grows with each insert, so the tasks keep the UpgradeTasks order: with kTaskFonts
    // at index 17 and row 1, tasks 2415, 2414 and 2413 land at 18, 19 and 20.
    size_t insertAt = static_cast<size_t>(fonts - m_tasks.begin()) + 1;
    for (const char* id : added) {
        if (FindTask(id))
            continue;
        // AppendEmptyTask only appends, so the new task is taken off the end and moved to its
        // place.
        AppendEmptyTask(DefaultTaskIndex(id));
        TaskPtr task = std::move(m_tasks.back());
        m_tasks.pop_back();
        m_tasks.insert(m_tasks.begin() + static_cast<std::ptrdiff_t>(insertAt++), std::move(task));
    }
}

// ReplaceTask only changes a properties task already in the list, so the other current tasks stay,
// and nothing is added when no such task exists.
bool CInstallProject::LoadEmptyFile(const std::string& path, EmptyFile emptyFile)
{
    std::string baseName = BaseNameUpToFirstDot(path);
    CTask task;
    task.SetID(kTaskProperties);
    task.SetType(ttDataSetting);
    task.SetIsExec(false);
    CSubTask subTask;
    subTask.SetID("10001");
    subTask.SetType(stGetAllVar);
    subTask.AddField(ftProjectName, baseName);
    subTask.AddField(ftInstallPath, DefaultInstallPath(baseName));
    subTask.AddField(ftCompanyDesc, ReadProgramSetting("SoftCompanyDesc"));
    task.AddSubTask(subTask);
    ReplaceTask(task);
    SetProjectName(baseName);
    SetFileName(path);
    m_damage.clear();
    m_damagedPath.clear();
    m_stampPath.clear();
    // With LeaveUnwritten, the zero-byte file stays as it is, and the project stays unsaved if
    // ReplaceTask found its task.
    if (emptyFile == EmptyFile::WriteAtOnce)
        Save(false);
    return true;
}

// Every check up to the version test returns before the task list is touched, so a refused file
// leaves the project as it was; reading is capped at 2^30 = 1,073,741,824 bytes.
bool CInstallProject::Load(const std::string& path, EmptyFile emptyFile)
{
    // A pipe would block the reading and a device (/dev/null) would look like an empty file.
    if (GetFileKind(path) != FileKind::Regular)
        return false;
    std::int64_t size = GetFileSize(path);
    if (size < 0)
        return false;
    if (size == 0)
        return LoadEmptyFile(path, emptyFile);

    // Stamped before reading: a change while it is read is then seen as a change.
    FileStamp stamp;
    const bool stamped = GetFileStamp(path, stamp);
    std::string bytes;
    std::string message;
    if (!ReadWholeFile(path, bytes, kMaxProjectFileSize, &message))
        return false;
    // Every byte survives: what does not decode is carried as escapes and written back.
    std::string text = Gb18030ToUtf8Escaped(bytes);
    std::vector<std::string> lines = SplitLines(text);
    if (lines.size() < 3) {
        Report(nullptr, CoreText("ProjectTooShort", {path}));
        return false;
    }
    const KnownVersion* version = nullptr;
    for (const KnownVersion& known : kVersions)
        if (lines[2] == known.line)
            version = &known;
    if (!version) {
        MessageRequest request;
        request.text = kVersionErrorText;
        request.caption = kVersionErrorCaption;
        ShowMessage(request);
        return false;
    }

    if (m_isBuildCopy) {
        // A build copy reads the tasks without upgrading, even from an older version, and sets
        // none of the file name, saved state, damage or stamp.
        ParseProjectText(text, false, 0);
    } else {
        SetFileName(path);
        // Only the current version loads as saved, so m_saved is false here exactly when an
        // upgrade is due.
        SetSaved(version->fromVersion == 0);
        ParseProjectText(text, !m_saved, version->fromVersion);
        // What a damaged file lost is not in the project: it differs from the file and must
        // not replace it.
        m_damage = FindProjectDamage(lines);
        // Recording the path makes IsDamagedOriginal true until the file name is changed or a save
        // under another name clears it.
        m_damagedPath = m_damage.empty() ? std::string() : path;
        if (!m_damage.empty())
            SetSaved(false);
        m_stampPath = stamped ? path : std::string();
        m_stamp = stamp;
        RemoveStaleTempFilesBeside(path);
    }
    ApplyLoadedChoices();
    return true;
}

// Each ftProjectName field calls SetProjectName, so the last one wins; each non-empty ftLanguage
// value is checked in the language list.
void CInstallProject::ApplyLoadedChoices()
{
    if (const CTask* task = FindTask(kTaskProperties)) {
        for (const CSubTask& subTask : task->SubTasksOfType(stGetAllVar)) {
            for (const CTaskField& field : subTask.Fields()) {
                if (field.GetType() == ftProjectName)
                    SetProjectName(field.GetValue());
                else if (field.GetType() == ftLanguage && !field.GetValue().empty())
                    m_languages.CheckFromList(field.GetValue());
            }
        }
    }
    if (const CTask* task = FindTask(kTaskComponents)) {
        task->ForEachField(stGetValue, ftComList, [this](const CTaskField& field) {
            m_components.CheckFromList("");
            if (!field.GetValue().empty())
                m_components.CheckFromList(field.GetValue());
        });
    }
}

} // namespace qb

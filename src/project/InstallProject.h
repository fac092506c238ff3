// One install project: its tasks, names, saved state, catalogues and the build lists.
#pragma once

#include "platform/FileSystem.h"
#include "project/ProjectDamage.h"
#include "project/ProjectView.h"
#include "project/Task.h"
#include "xml/ComList.h"
#include "xml/LanguageList.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

// The first line of every project file the program writes, and the version line after the root.
inline constexpr const char* kDeclarationLine = "<?xml version=\"1.0\" encoding=\"GB2312\"?>";
inline constexpr const char* kCurrentVersionLine = "<Version>Quillbundle5.40</Version>";

class CInstallProject
{
public:
    explicit CInstallProject(bool isBuildCopy = false);

    // Tasks.
    // The first task whose ID equals `id` exactly; null when none.
    CTask* FindTask(std::string_view id) const;
    void AddTask(TaskPtr task);
    // The tasks in order, as `const CTask&`, for range-for loops.
    class TaskRange
    {
    public:
        class Iterator
        {
        public:
            explicit Iterator(const TaskPtr* at) : m_at(at) {}
            const CTask& operator*() const { return **m_at; }
            Iterator& operator++()
            {
                ++m_at;
                return *this;
            }
            bool operator==(const Iterator& other) const { return m_at == other.m_at; }
            bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

        private:
            const TaskPtr* m_at;
        };
        TaskRange(const TaskPtr* first, const TaskPtr* last) : m_first(first), m_last(last) {}
        Iterator begin() const { return Iterator(m_first); }
        Iterator end() const { return Iterator(m_last); }

    private:
        const TaskPtr* m_first;
        const TaskPtr* m_last;
    };
    TaskRange Tasks() const { return {m_tasks.data(), m_tasks.data() + m_tasks.size()}; }
    CTask* GetTask(size_t index) const { return index < m_tasks.size() ? m_tasks[index].get() : nullptr; }
    size_t GetTaskCount() const { return m_tasks.size(); }
    void ClearTasks() { m_tasks.clear(); }
    // Reloads the project's task of the same ID from `task`'s text form and marks the
    // project unsaved; false, with nothing changed, when the project has no such task.
    bool ReplaceTask(const CTask& task);
    void AppendEmptyTask(int defaultIndex);

    // Field values by (task ID, subtask type, field type).
    std::string GetFieldValue(std::string_view taskId, std::uint8_t subTaskType,
                              std::uint8_t fieldType) const;
    void GetFieldValues(std::string_view taskId, std::uint8_t subTaskType, std::uint8_t fieldType,
                        std::vector<std::string>& list) const;
    void AddFieldValues(std::string_view taskId, std::uint8_t subTaskType, std::uint8_t fieldType,
                        const std::vector<std::string>& list);
    // One line per bound folder: "token=source", or the token alone with `namesOnly`.
    void GetBoundFolders(std::vector<std::string>& list, bool namesOnly) const;

    // Names and state.
    void SetFileName(const std::string& path);
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetTempFileName() const { return m_tempFileName; }
    void SetProjectName(const std::string& name);
    const std::string& GetProjectName() const { return m_projectName; }
    bool IsSaved() const { return m_saved; }
    // Also tells the bound window, which marks unsaved changes in its caption.
    void SetSaved(bool saved);
    bool IsBuildCopy() const { return m_isBuildCopy; }
    // Binds the window of the edited project (not owned; null unbinds).
    void SetView(IProjectView* view) { m_view = view; }

    CLanguageList& GetLanguageList() { return m_languages; }
    CComList& GetComponentList() { return m_components; }

    // Whole project.
    void NewProject();
    // What Load does with a project file of size 0 (a new project made by a desktop's "New"
    // menu): the window writes the named new project into it at once; commands that only read
    // leave it as it is.
    enum class EmptyFile
    {
        WriteAtOnce,
        LeaveUnwritten,
    };
    // Reads a project file; false, with the project unchanged, when it cannot be read, is no
    // regular file (a pipe or a device is never read or written) or is not a known version
    // (a message is shown for the latter).
    bool Load(const std::string& path, EmptyFile emptyFile = EmptyFile::WriteAtOnce);
    // Writes the project file to the file name, or to the temporary file name. Gives false
    // when a value cannot be stored, the file cannot be written or it is the damaged file the
    // project was read from (its original is never written over): with `error` the reason
    // goes there, else it is shown as a message. The saved state then stays as it was.
    bool Save(bool toTempFile = false, std::string* error = nullptr);

    // The structural faults of the file last read (a file cut short, a task without its end);
    // empty for a sound file and after a new project.
    const std::vector<ProjectDamage>& GetLoadDamage() const { return m_damage; }
    // True while the file name is that of the damaged file the project was read from: a save
    // needs another name.
    bool IsDamagedOriginal() const { return !m_damagedPath.empty() && m_damagedPath == m_fileName; }
    // True when the project file was changed on disk by someone else since it was read or
    // saved here (another name, a deleted file or one never read give false).
    bool HasChangedOnDisk() const;
    // The text of the project file in the program's own encoding (UTF-8).
    std::string ToText() const;
    // Rebuilds the task list from a whole file text; with `upgrade`, the tasks that
    // version `fromVersion` (1: 5.0, 2: 5.08, 3: 5.39) lacks are added after the kTaskFonts task.
    void ParseProjectText(std::string_view text, bool upgrade, int fromVersion);

private:
    bool LoadEmptyFile(const std::string& path, EmptyFile emptyFile);
    void ApplyLoadedChoices();
    void RememberDiskStamp(const std::string& path);

    bool m_isBuildCopy;
    bool m_saved = true;
    int m_subTaskId = 10000;
    IProjectView* m_view = nullptr;
    std::string m_fileName;
    std::string m_tempFileName;
    std::string m_projectName;
    std::vector<TaskPtr> m_tasks;
    std::vector<ProjectDamage> m_damage;
    std::string m_damagedPath;
    std::string m_stampPath; // the file m_stamp describes; empty when none
    FileStamp m_stamp;
    CLanguageList m_languages;
    CComList m_components;
};

// Checks that every field value of a project can be written: no "<" and no line break.
// Gives false and a message naming the task and the field otherwise.
bool CheckProjectValues(const CInstallProject& project, std::string* error);

} // namespace qb

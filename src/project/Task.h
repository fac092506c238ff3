// One task of an install project: ID, type, IsExec, display name and subtasks.
#pragma once

#include "project/SubTask.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class CTask
{
public:
    const std::string& GetID() const { return m_id; }
    void SetID(std::string id) { m_id = std::move(id); }
    std::uint8_t GetType() const { return m_type; }
    void SetType(std::uint8_t type) { m_type = type; }
    bool GetIsExec() const { return m_isExec; }
    void SetIsExec(bool isExec) { m_isExec = isExec; }
    const std::string& GetName() const { return m_name; }
    void SetName(std::string name) { m_name = std::move(name); }

    size_t GetSubTaskCount() const { return m_subTasks.size(); }
    // The subtask itself; null when out of range.
    CSubTask* GetSubTask(size_t index) { return index < m_subTasks.size() ? &m_subTasks[index] : nullptr; }
    const CSubTask* GetSubTask(size_t index) const
    {
        return index < m_subTasks.size() ? &m_subTasks[index] : nullptr;
    }

    // The subtasks in order, and the subtasks of one type in order (a view into the task).
    std::span<CSubTask> SubTasks() { return m_subTasks; }
    std::span<const CSubTask> SubTasks() const { return m_subTasks; }
    ItemsOfType<CSubTask> SubTasksOfType(std::uint8_t type)
    {
        return {m_subTasks.data(), m_subTasks.data() + m_subTasks.size(), type};
    }
    ItemsOfType<const CSubTask> SubTasksOfType(std::uint8_t type) const
    {
        return {m_subTasks.data(), m_subTasks.data() + m_subTasks.size(), type};
    }
    // Calls `visit(field)` for every field of `fieldType` in every subtask of `subTaskType`, in order.
    template <class Visit>
    void ForEachField(std::uint8_t subTaskType, std::uint8_t fieldType, Visit&& visit) const
    {
        for (const CSubTask& subTask : SubTasksOfType(subTaskType))
            for (const CTaskField& field : subTask.FieldsOfType(fieldType))
                visit(field);
    }
    // The value of the first field of `fieldType` in the subtasks of `subTaskType`; null when none.
    const std::string* FindFirstValue(std::uint8_t subTaskType, std::uint8_t fieldType) const
    {
        for (const CSubTask& subTask : SubTasksOfType(subTaskType))
            if (const std::string* value = subTask.FindFirstValue(fieldType))
                return value;
        return nullptr;
    }

    // Appends a copy made through the text form, so unknown field names come back as InvalidField.
    // A subtask holding a value the text form cannot carry ("<", a line break) is copied as
    // it is instead, so the value is not lost before saving refuses it.
    void AddSubTask(const CSubTask& subTask);
    // Becomes a copy of `other` made through the text form (Name refreshed from the texts),
    // with the same exception as AddSubTask.
    void CopyFrom(const CTask& other);
    // Removes the subtasks; ID, type, IsExec and Name stay.
    void Clear() { m_subTasks.clear(); }

    std::string ToXml() const;
    // Clears the subtasks, then rebuilds the task from a text form and sets Name from the
    // interface texts; malformed text gives a partial task.
    void LoadFromXml(std::string_view text);

    static bool IsTaskStartLine(std::string_view line);
    static bool IsTaskEndLine(std::string_view line);

private:
    std::string m_id;
    std::uint8_t m_type = 0;
    bool m_isExec = false;
    std::string m_name;
    std::vector<CSubTask> m_subTasks;
};

using TaskPtr = std::unique_ptr<CTask>;

// Whether a value of the subtask or task holds "<" or a line break.
bool HasUnstorableValue(const CSubTask& subTask);
bool HasUnstorableValue(const CTask& task);

} // namespace qb

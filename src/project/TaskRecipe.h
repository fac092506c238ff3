// Building a task afresh, as the template, the build and every page write-back do before
// ReplaceTask. Inline, so that whatever compiles the project model has it without another source.
#pragma once

#include "common/PublicFunctions.h"
#include "project/Task.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace qb {

using FieldList = std::vector<std::pair<std::uint8_t, std::string>>;

// A task of the ID with its type and IsExec, no subtasks.
inline CTask NewTask(const std::string& id, std::uint8_t type, bool isExec)
{
    CTask task;
    task.SetID(id);
    task.SetType(type);
    task.SetIsExec(isExec);
    return task;
}

// Appends a subtask of `type` with the next ID of the counter ("10001" first) and the fields.
inline void AddSubTask(CTask& task, int& counter, std::uint8_t type, const FieldList& fields)
{
    CSubTask subTask;
    subTask.SetID(NextSubTaskID(counter));
    subTask.SetType(type);
    for (const auto& [fieldType, value] : fields)
        subTask.AddField(fieldType, value);
    task.AddSubTask(subTask);
}

// True for a flag value that is a number other than zero.
inline bool IsNonZeroNumber(const std::string& value)
{
    return IsNumberText(value) && std::strtod(value.c_str(), nullptr) != 0.0;
}

} // namespace qb

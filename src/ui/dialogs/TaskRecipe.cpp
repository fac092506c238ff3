// Building a task afresh.
#include "ui/dialogs/TaskRecipe.h"

#include "common/PublicFunctions.h"

#include <cstdlib>

namespace qb::ui {

CTask NewTask(const std::string& id, std::uint8_t type, bool isExec)
{
    CTask task;
    task.SetID(id);
    task.SetType(type);
    task.SetIsExec(isExec);
    return task;
}

void AddSubTask(CTask& task, int& counter, std::uint8_t type, const FieldList& fields)
{
    CSubTask subTask;
    // The ID comes from the shared counter, so subtasks added in one write-back get their IDs in
    // call order.
    subTask.SetID(NextSubTaskID(counter));
    subTask.SetType(type);
    // Fields are added in the list's order.
    for (const auto& [fieldType, value] : fields)
        subTask.AddField(fieldType, value);
    task.AddSubTask(subTask);
}

bool IsNonZeroNumber(const std::string& value)
{
    // The text must first pass IsNumberText; then the strtod value decides, so "0" and "0.0" give
    // false either way.
    return IsNumberText(value) && std::strtod(value.c_str(), nullptr) != 0.0;
}

} // namespace qb::ui

// The Options subtask decides; older projects without one use the task's IsExec.
#include "project/PageVisibility.h"

#include "project/TaskTypes.h"

namespace qb {

bool IsPageShown(const CInstallProject& script, const char* taskId)
{
    const CTask* task = script.FindTask(taskId);
    if (task == nullptr)
        return false;
    if (const std::string* isShow = task->FindFirstValue(stOptions, ftIsShow))
        return *isShow == "1";
    return task->GetIsExec();
}

} // namespace qb

// The contents a new project gives each default task.
#pragma once

#include "project/Task.h"

#include <string>

namespace qb {

// Builds the template task of `id` (type, IsExec, subtasks) into `task`, numbering the
// subtasks with `counter` (reset to 10000 first). `projectName` and `publisher` fill the kTaskProperties
// task.
void BuildTemplateTask(const std::string& id, const std::string& projectName, const std::string& publisher,
                       int& counter, CTask& task);

// Task IDs of a new project, in task-list order.
extern const char* const kTemplateTaskOrder[23];

} // namespace qb

// Building a task afresh, as every page write-back and settings dialog does before ReplaceTask.
#pragma once

#include "project/Task.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace qb::ui {

using FieldList = std::vector<std::pair<std::uint8_t, std::string>>;

// A task of the ID with its type and IsExec, no subtasks.
CTask NewTask(const std::string& id, std::uint8_t type, bool isExec);
// Appends a subtask of `type` with the next ID of the counter ("10001" first) and the fields.
void AddSubTask(CTask& task, int& counter, std::uint8_t type, const FieldList& fields);

// True for a flag value that is a number other than zero.
bool IsNonZeroNumber(const std::string& value);

} // namespace qb::ui

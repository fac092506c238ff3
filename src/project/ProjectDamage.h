// Structural checks of a project file: what a file cut short or broken by hand lacks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qb {

enum class DamageKind
{
    MissingRootStart, // line 2 is not <InstallProject>
    MissingRootEnd,   // the last line is not </InstallProject>
    TaskCutShort,     // a task without its </Task> line
    SubTaskCutShort,  // a subtask without its </SubTask> line
    LineCutShort,     // a field line without its closing tag
    StrayText,        // text outside any task, or inside a task outside its subtasks
};

struct ProjectDamage
{
    DamageKind kind;
    size_t line = 0;    // 1-based line the fault starts at
    std::string taskId; // the task it lies in; empty outside tasks
};

// The structural faults of a project file given as its lines (the version line is not
// judged: older versions have the same structure); empty for a sound file.
std::vector<ProjectDamage> FindProjectDamage(const std::vector<std::string>& lines);

// One sentence naming the faults in the interface language, the first few of them in full.
std::string DescribeProjectDamage(const std::vector<ProjectDamage>& damage);

} // namespace qb

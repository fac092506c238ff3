// Structural checks of a project file.
#include "project/ProjectDamage.h"

#include "common/TextCase.h"
#include "project/Task.h"
#include "texts/CoreTexts.h"

#include <string_view>

namespace qb {
namespace {

// The root lines are compared after upper-casing, so any letter case of the root tag is accepted.
constexpr std::string_view kRootStartUpper = "<INSTALLPROJECT>";
constexpr std::string_view kRootEndUpper = "</INSTALLPROJECT>";
// Zero-based index of the first line walked for tasks, the fourth line; FindProjectDamage checks
// the root start at index 1 and never looks for the root end below this index.
constexpr size_t kFirstTaskLine = 3;
// Faults named one by one; more are counted.
constexpr size_t kListedFaults = 4;

// An empty line counts as blank too, since it has no character other than space or tab.
bool IsBlankLine(std::string_view line)
{
    return line.find_first_not_of(" \t") == std::string_view::npos;
}

// A field line is `<Name>value</Name>`: a missing end means the line was cut.
bool IsWholeFieldLine(std::string_view line)
{
    // For example "<File>a.txt</File>" passes, while "<File>a.txt" has no "</" after the first
    // character and is reported as cut short.
    return line.size() > 2 && line.front() == '<' && line.back() == '>' &&
           line.find("</", 1) != std::string_view::npos;
}

// Loading the start line alone yields only the task's attributes; a start line without an ID
// attribute gives an empty ID.
std::string TaskIdOf(const std::string& startLine)
{
    CTask task;
    task.LoadFromXml(startLine);
    return task.GetID();
}

// Walks the lines that the reader turns into tasks, as it does, noting where the structure breaks.
class DamageWalk
{
public:
    explicit DamageWalk(std::vector<ProjectDamage>& found) : m_found(found) {}

    // A task start closes whatever is still open, reporting it as cut short, before the new task
    // begins. A subtask start outside a task is stray and leaves no subtask open, so its field
    // lines are then reported as stray text too.
    void Line(const std::string& line, size_t number)
    {
        if (CTask::IsTaskStartLine(line)) {
            CloseOpen();
            m_task = TaskIdOf(line);
            m_taskLine = number;
            m_inTask = true;
        } else if (CTask::IsTaskEndLine(line)) {
            if (!m_inTask)
                Add(DamageKind::StrayText, number);
            // A task end also ends an open subtask, which is then reported as cut short at its own
            // start line.
            CloseSubTask();
            m_inTask = false;
        } else if (CSubTask::IsSubTaskStartLine(line)) {
            if (!m_inTask)
                Add(DamageKind::StrayText, number);
            CloseSubTask();
            m_inSubTask = m_inTask;
            m_subTaskLine = number;
        } else if (CSubTask::IsSubTaskEndLine(line)) {
            if (!m_inSubTask)
                Add(DamageKind::StrayText, number);
            m_inSubTask = false;
        } else if (IsBlankLine(line)) {
            // Blank lines carry nothing; an editor may have added them.
        } else if (m_inSubTask) {
            if (!IsWholeFieldLine(line))
                Add(DamageKind::LineCutShort, number);
        } else {
            Add(DamageKind::StrayText, number);
        }
    }

    // The end of the lines: what is still open was cut short.
    void End() { CloseOpen(); }

private:
    // Faults found outside a task carry an empty task ID.
    void Add(DamageKind kind, size_t number)
    {
        m_found.push_back({kind, number, m_inTask ? m_task : std::string()});
    }
    void CloseSubTask()
    {
        if (m_inSubTask)
            m_found.push_back({DamageKind::SubTaskCutShort, m_subTaskLine, m_task});
        m_inSubTask = false;
    }
    void CloseOpen()
    {
        CloseSubTask();
        if (m_inTask)
            m_found.push_back({DamageKind::TaskCutShort, m_taskLine, m_task});
        m_inTask = false;
    }

    std::vector<ProjectDamage>& m_found;
    bool m_inTask = false;
    bool m_inSubTask = false;
    std::string m_task;
    size_t m_taskLine = 0;
    size_t m_subTaskLine = 0;
};

// Each text gets the task ID and the 1-based line number as its two arguments; a kind outside the
// enum gives an empty string.
std::string DescribeOne(const ProjectDamage& damage)
{
    const std::string line = std::to_string(damage.line);
    auto text = [&](std::string_view key) { return CoreText(key, {damage.taskId, line}); };
    switch (damage.kind) {
    case DamageKind::MissingRootStart:
        return text("DamageRootStart");
    case DamageKind::MissingRootEnd:
        return text("DamageRootEnd");
    case DamageKind::TaskCutShort:
        return text("DamageTaskCutShort");
    case DamageKind::SubTaskCutShort:
        return text("DamageSubTaskCutShort");
    case DamageKind::LineCutShort:
        return text("DamageLineCutShort");
    case DamageKind::StrayText:
        return text("DamageStrayText");
    }
    return {};
}

} // namespace

std::vector<ProjectDamage> FindProjectDamage(const std::vector<std::string>& lines)
{
    std::vector<ProjectDamage> found;
    if (lines.size() > 1 && UpperCase(lines[1]) != kRootStartUpper)
        found.push_back({DamageKind::MissingRootStart, 2, {}});
    // The reader never reads the last line: it is the root's end, after any blank lines.
    size_t last = lines.size();
    while (last > kFirstTaskLine && IsBlankLine(lines[last - 1]))
        --last;
    const bool rootEnds = last > kFirstTaskLine && UpperCase(lines[last - 1]) == kRootEndUpper;
    if (!rootEnds)
        found.push_back({DamageKind::MissingRootEnd, lines.size(), {}});
    DamageWalk walk(found);
    // Without a root end the last line is still left out, as the reader skips it; an empty file
    // walks nothing.
    const size_t walkEnd = rootEnds ? last - 1 : (lines.empty() ? 0 : lines.size() - 1);
    for (size_t i = kFirstTaskLine; i < walkEnd; ++i)
        walk.Line(lines[i], i + 1);
    walk.End();
    return found;
}

// At most four faults are described, joined by the separator text; six faults give four
// descriptions followed by the DamageMore text with 2. No faults give an empty string.
std::string DescribeProjectDamage(const std::vector<ProjectDamage>& damage)
{
    std::string text;
    for (size_t i = 0; i < damage.size() && i < kListedFaults; ++i) {
        if (!text.empty())
            text += CoreText("DamageSeparator");
        text += DescribeOne(damage[i]);
    }
    if (damage.size() > kListedFaults)
        text += CoreText("DamageMore", {std::to_string(damage.size() - kListedFaults)});
    return text;
}

} // namespace qb

// Text forms of fields, subtasks and tasks.
#include "project/Task.h"

#include "common/PublicFunctions.h"
#include "common/TextCase.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "xml/FieldLine.h"

#include <utility>
#include <vector>

namespace qb {
namespace {

// Every line of the text forms ends in CR LF, including the final end line.
constexpr std::string_view kCrLf = "\r\n";

// The text before the line's first blank, upper-cased; empty when there is no blank.
std::string StartWord(std::string_view line)
{
    // For "<Task ID=..." this gives "<TASK"; a line without any space, such as "<Task>", gives an
    // empty word and so is no start line.
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {};
    return UpperCase(line.substr(0, blank));
}

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

// The attributes of a start line such as `<Task ID="2401" Type="DataSetting" IsExec="0">`,
// read by name whatever the spacing around them and around "="; names are upper-cased.
// Values are quoted with " or '; an unquoted value runs to the next blank or ">".
std::vector<std::pair<std::string, std::string>> StartLineAttributes(std::string_view line)
{
    // For `<Task ID = "2401" Type=DataSetting>` this yields (ID, 2401) and (TYPE, DataSetting); a
    // name without "=" gets an empty value, and a "/" or ">" where a name would start ends the
    // list.
    std::vector<std::pair<std::string, std::string>> attributes;
    size_t at = 0;
    while (at < line.size() && !IsBlank(line[at]) && line[at] != '>')
        ++at; // the element name
    for (;;) {
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size() || line[at] == '>' || line[at] == '/')
            break;
        size_t nameStart = at;
        while (at < line.size() && !IsBlank(line[at]) && line[at] != '=' && line[at] != '>')
            ++at;
        std::string name = UpperCase(line.substr(nameStart, at - nameStart));
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        if (at >= line.size() || line[at] != '=') {
            attributes.emplace_back(std::move(name), std::string());
            continue;
        }
        ++at;
        while (at < line.size() && IsBlank(line[at]))
            ++at;
        std::string value;
        if (at < line.size() && (line[at] == '"' || line[at] == '\'')) {
            size_t close = line.find(line[at], at + 1);
            if (close == std::string_view::npos)
                break; // an unclosed quote: the rest of the line is no attribute
            value = std::string(line.substr(at + 1, close - at - 1));
            at = close + 1;
        } else {
            size_t valueStart = at;
            while (at < line.size() && !IsBlank(line[at]) && line[at] != '>')
                ++at;
            value = std::string(line.substr(valueStart, at - valueStart));
        }
        attributes.emplace_back(std::move(name), std::move(value));
    }
    return attributes;
}

// The value of the first attribute named `upperName`; null when there is none.
const std::string* FindAttribute(const std::vector<std::pair<std::string, std::string>>& attributes,
                                 std::string_view upperName)
{
    // With a repeated name, the first occurrence wins.
    for (const auto& [name, value] : attributes)
        if (name == upperName)
            return &value;
    return nullptr;
}

} // namespace

std::string CTaskField::ToXml() const
{
    // The value is written as it is, with no escaping, so a value holding "<" or a line break
    // cannot be read back whole; HasUnstorableValue looks for those.
    const char* name = GetFieldTypeName(m_type);
    return std::string("<") + name + ">" + m_value + "</" + name + ">";
}

std::string CSubTask::ToXml() const
{
    // The type is stored by its name, not its number.
    std::string text = "<SubTask ID=\"" + m_id + "\" Type=\"" + GetSubTaskTypeName(m_type) + "\">";
    text += kCrLf;
    for (const CTaskField& field : m_fields) {
        text += field.ToXml();
        text += kCrLf;
    }
    text += "</SubTask>";
    text += kCrLf;
    return text;
}

bool CSubTask::IsSubTaskStartLine(std::string_view line)
{
    // Letter case does not matter, and the line may carry anything after the first blank.
    return StartWord(line) == "<SUBTASK";
}

bool CSubTask::IsSubTaskEndLine(std::string_view line)
{
    // The whole line must match, in any letter case.
    return UpperCase(line) == "</SUBTASK>";
}

void CSubTask::LoadFromXml(std::string_view text)
{
    // Fields are cleared first, so input that is not a subtask start leaves the old ID and type
    // with no fields.
    Clear();
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || !IsSubTaskStartLine(lines[0]))
        return;
    auto attributes = StartLineAttributes(lines[0]);
    const std::string* id = FindAttribute(attributes, "ID");
    const std::string* type = FindAttribute(attributes, "TYPE");
    SetID(id ? *id : std::string());
    SetType(GetSubTaskTypeFromName(type ? *type : std::string()));
    // The last line is taken as the end line without being checked; every line between first and
    // last becomes one field, typed and valued by the field-line helpers.
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        m_fields.emplace_back(GetFieldTypeFromLine(lines[i]), GetFieldValueFromLine(lines[i]));
}

bool HasUnstorableValue(const CSubTask& subTask)
{
    // Only "<", CR and LF count; a ">" alone does not.
    for (const CTaskField& field : subTask.Fields())
        if (field.GetValue().find_first_of("<\r\n") != std::string::npos)
            return true;
    return false;
}

bool HasUnstorableValue(const CTask& task)
{
    for (const CSubTask& subTask : task.SubTasks())
        if (HasUnstorableValue(subTask))
            return true;
    return false;
}

static CSubTask NormalisedCopy(const CSubTask& subTask)
{
    // A value with "<" or a line break would be cut or split by the text form; it is kept
    // as it is, so that saving can refuse it by name instead of losing it silently.
    if (!HasUnstorableValue(subTask)) {
        CSubTask copy;
        // The round trip makes the copy exactly what saving and reloading it would give.
        copy.LoadFromXml(subTask.ToXml());
        return copy;
    }
    CSubTask copy;
    copy.SetID(subTask.GetID());
    // Type and field types go through their names and back, as a text round trip would map them,
    // while values are copied untouched.
    copy.SetType(GetSubTaskTypeFromName(GetSubTaskTypeName(subTask.GetType())));
    for (const CTaskField& field : subTask.Fields())
        copy.AddField(GetFieldTypeFromLine(std::string("<") + GetFieldTypeName(field.GetType()) + ">"),
                      field.GetValue());
    return copy;
}

void CTask::AddSubTask(const CSubTask& subTask)
{
    // Every added subtask is a normalised copy; the caller's subtask object is not kept.
    m_subTasks.push_back(NormalisedCopy(subTask));
}

void CTask::CopyFrom(const CTask& other)
{
    // Copying onto itself is skipped, since both branches clear this task first and would empty
    // the source.
    if (&other == this)
        return;
    if (!HasUnstorableValue(other)) {
        LoadFromXml(other.ToXml());
        return;
    }
    Clear();
    SetID(other.GetID());
    // The name is looked up again from the ID rather than copied.
    SetName(GetResourceText(ResourceSection::FunctionPanel, m_id));
    SetType(GetTaskTypeFromName(GetTaskTypeName(other.GetType())));
    SetIsExec(other.GetIsExec());
    for (const CSubTask& subTask : other.SubTasks())
        AddSubTask(subTask);
}

std::string CTask::ToXml() const
{
    // IsExec is written as "1" or "0", and LoadFromXml reads back only an exact "1" as true.
    std::string text = "<Task ID=\"" + m_id + "\" Type=\"" + GetTaskTypeName(m_type) + "\" IsExec=\"" +
                       (m_isExec ? "1" : "0") + "\">";
    text += kCrLf;
    for (const CSubTask& subTask : m_subTasks)
        text += subTask.ToXml();
    text += "</Task>";
    text += kCrLf;
    return text;
}

bool CTask::IsTaskStartLine(std::string_view line)
{
    return StartWord(line) == "<TASK";
}

bool CTask::IsTaskEndLine(std::string_view line)
{
    return UpperCase(line) == "</TASK>";
}

void CTask::LoadFromXml(std::string_view text)
{
    Clear();
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || !IsTaskStartLine(lines[0]))
        return;
    auto attributes = StartLineAttributes(lines[0]);
    const std::string* id = FindAttribute(attributes, "ID");
    const std::string* type = FindAttribute(attributes, "TYPE");
    const std::string* isExec = FindAttribute(attributes, "ISEXEC");
    SetID(id ? *id : std::string());
    // The name is not stored in the text form; it comes from the FunctionPanel resources by ID.
    SetName(GetResourceText(ResourceSection::FunctionPanel, m_id));
    SetType(GetTaskTypeFromName(type ? *type : std::string()));
    // Any IsExec other than exactly "1", or none at all, reads as false.
    SetIsExec(isExec && *isExec == "1");

    std::string accumulated;
    bool inside = false;
    // The last line is assumed to be the task's end line and never read; lines outside any subtask
    // are ignored.
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (inside) {
            accumulated += kCrLf;
            accumulated += line;
        }
        // A new start line restarts the collected text, so an earlier subtask without its end line
        // is dropped.
        if (CSubTask::IsSubTaskStartLine(line)) {
            accumulated = line;
            inside = true;
        }
        // For a start, a field and an end line the text becomes the three lines joined by CR LF
        // plus a final CR LF, the form CSubTask::ToXml writes.
        if (inside && CSubTask::IsSubTaskEndLine(line)) {
            accumulated += kCrLf;
            CSubTask subTask;
            subTask.LoadFromXml(accumulated);
            m_subTasks.push_back(std::move(subTask));
            inside = false;
        }
    }
}

} // namespace qb

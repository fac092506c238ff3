// Text forms of fields, subtasks and tasks.
#include "project/Task.h"

#include "common/PublicFunctions.h"
#include "common/TextCase.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "xml/FieldLine.h"

namespace qb {
namespace {

constexpr std::string_view kCrLf = "\r\n";

// The text before the line's first blank, upper-cased; empty when there is no blank.
std::string StartWord(std::string_view line)
{
    size_t blank = line.find(' ');
    if (blank == std::string_view::npos)
        return {};
    return UpperCase(line.substr(0, blank));
}

} // namespace

std::string CTaskField::ToXml() const
{
    const char* name = GetFieldTypeName(m_type);
    return std::string("<") + name + ">" + m_value + "</" + name + ">";
}

std::string CSubTask::ToXml() const
{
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
    return StartWord(line) == "<SUBTASK";
}

bool CSubTask::IsSubTaskEndLine(std::string_view line)
{
    return UpperCase(line) == "</SUBTASK>";
}

void CSubTask::LoadFromXml(std::string_view text)
{
    Clear();
    std::vector<std::string> lines = SplitLines(text);
    if (lines.empty() || !IsSubTaskStartLine(lines[0]))
        return;
    std::string_view first = lines[0];
    size_t quote = first.find('"');
    if (quote == std::string_view::npos)
        return;
    std::string_view kept = first.substr(quote + 1);
    size_t close = kept.find('"');
    if (close == std::string_view::npos)
        return;
    SetID(std::string(kept.substr(0, close)));
    size_t eq = kept.find('=');
    if (eq == std::string_view::npos)
        return;
    // The name starts after `="` and ends before the closing `">`.
    std::string typeName;
    if (eq + 2 <= kept.size() && kept.size() >= 2 && kept.size() - 2 > eq + 2)
        typeName = std::string(kept.substr(eq + 2, kept.size() - 2 - (eq + 2)));
    SetType(GetSubTaskTypeFromName(typeName));
    for (size_t i = 1; i + 1 < lines.size(); ++i)
        m_fields.emplace_back(GetFieldTypeFromLine(lines[i]), GetFieldValueFromLine(lines[i]));
}

bool HasUnstorableValue(const CSubTask& subTask)
{
    for (size_t f = 0; f < subTask.GetFieldCount(); ++f)
        if (subTask.GetField(f)->GetValue().find_first_of("<\r\n") != std::string::npos)
            return true;
    return false;
}

bool HasUnstorableValue(const CTask& task)
{
    for (size_t s = 0; s < task.GetSubTaskCount(); ++s)
        if (HasUnstorableValue(*task.GetSubTask(s)))
            return true;
    return false;
}

static CSubTask NormalisedCopy(const CSubTask& subTask)
{
    // A value with "<" or a line break would be cut or split by the text form; it is kept
    // as it is, so that saving can refuse it by name instead of losing it silently.
    if (!HasUnstorableValue(subTask)) {
        CSubTask copy;
        copy.LoadFromXml(subTask.ToXml());
        return copy;
    }
    CSubTask copy;
    copy.SetID(subTask.GetID());
    copy.SetType(GetSubTaskTypeFromName(GetSubTaskTypeName(subTask.GetType())));
    for (size_t f = 0; f < subTask.GetFieldCount(); ++f) {
        const CTaskField* field = subTask.GetField(f);
        copy.AddField(GetFieldTypeFromLine(std::string("<") + GetFieldTypeName(field->GetType()) + ">"),
                      field->GetValue());
    }
    return copy;
}

void CTask::AddSubTask(const CSubTask& subTask)
{
    m_subTasks.push_back(NormalisedCopy(subTask));
}

void CTask::CopyFrom(const CTask& other)
{
    if (&other == this)
        return;
    if (!HasUnstorableValue(other)) {
        LoadFromXml(other.ToXml());
        return;
    }
    Clear();
    SetID(other.GetID());
    SetName(GetResourceText(ResourceSection::FunctionPanel, m_id));
    SetType(GetTaskTypeFromName(GetTaskTypeName(other.GetType())));
    SetIsExec(other.GetIsExec());
    for (size_t s = 0; s < other.GetSubTaskCount(); ++s)
        AddSubTask(*other.GetSubTask(s));
}

std::string CTask::ToXml() const
{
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
    std::string_view first = lines[0];

    // Attribute values are taken by position; a missing "=" or quote stops at that step.
    size_t q1 = first.find('"');
    if (q1 == std::string_view::npos)
        return;
    size_t q2 = first.find('"', q1 + 1);
    if (q2 == std::string_view::npos)
        return;
    SetID(std::string(first.substr(q1 + 1, q2 - q1 - 1)));
    SetName(GetResourceText(ResourceSection::FunctionPanel, m_id));

    size_t eq = first.find('=', q2 + 1);
    if (eq == std::string_view::npos || eq + 2 > first.size())
        return;
    size_t typeStart = eq + 2;
    size_t typeEnd = first.find('"', typeStart);
    if (typeEnd == std::string_view::npos)
        return;
    SetType(GetTaskTypeFromName(first.substr(typeStart, typeEnd - typeStart)));

    size_t eq2 = first.find('=', typeEnd + 1);
    if (eq2 == std::string_view::npos)
        return;
    std::string_view isExec;
    if (eq2 + 2 <= first.size() && first.size() >= 2 && first.size() - 2 > eq2 + 2)
        isExec = first.substr(eq2 + 2, first.size() - 2 - (eq2 + 2));
    SetIsExec(isExec == "1");

    std::string accumulated;
    bool inside = false;
    for (size_t i = 1; i + 1 < lines.size(); ++i) {
        const std::string& line = lines[i];
        if (inside) {
            accumulated += kCrLf;
            accumulated += line;
        }
        if (CSubTask::IsSubTaskStartLine(line)) {
            accumulated = line;
            inside = true;
        }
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

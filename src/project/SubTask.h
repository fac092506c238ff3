// One step of a task: an ID, a type and an ordered list of fields.
#pragma once

#include "project/TaskField.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class CSubTask
{
public:
    const std::string& GetID() const { return m_id; }
    void SetID(std::string id) { m_id = std::move(id); }
    std::uint8_t GetType() const { return m_type; }
    void SetType(std::uint8_t type) { m_type = type; }

    size_t GetFieldCount() const { return m_fields.size(); }
    // The field itself; null when out of range.
    CTaskField* GetField(size_t index) { return index < m_fields.size() ? &m_fields[index] : nullptr; }
    const CTaskField* GetField(size_t index) const
    {
        return index < m_fields.size() ? &m_fields[index] : nullptr;
    }

    // The fields in order, and the fields of one type in order (a view into the subtask).
    std::span<CTaskField> Fields() { return m_fields; }
    std::span<const CTaskField> Fields() const { return m_fields; }
    ItemsOfType<CTaskField> FieldsOfType(std::uint8_t type)
    {
        return {m_fields.data(), m_fields.data() + m_fields.size(), type};
    }
    ItemsOfType<const CTaskField> FieldsOfType(std::uint8_t type) const
    {
        return {m_fields.data(), m_fields.data() + m_fields.size(), type};
    }
    // The value of the first field of `type`; null when there is none.
    const std::string* FindFirstValue(std::uint8_t type) const
    {
        for (const CTaskField& field : FieldsOfType(type))
            return &field.GetValue();
        return nullptr;
    }

    // Appends a copy of the field.
    void AddField(const CTaskField& field) { m_fields.push_back(field); }
    void AddField(std::uint8_t type, std::string value) { m_fields.emplace_back(type, std::move(value)); }
    // Removes the fields; ID and type stay.
    void Clear() { m_fields.clear(); }

    // The text form: start line, one line per field, end line, each ending in CR LF.
    std::string ToXml() const;
    // Clears the fields, then rebuilds ID, type and fields from a text form; malformed text
    // gives a partial subtask.
    void LoadFromXml(std::string_view text);

    static bool IsSubTaskStartLine(std::string_view line);
    static bool IsSubTaskEndLine(std::string_view line);

private:
    std::string m_id;
    std::uint8_t m_type = 0;
    std::vector<CTaskField> m_fields;
};

} // namespace qb

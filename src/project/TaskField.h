// One typed value of a subtask.
#pragma once

#include <cstdint>
#include <string>

namespace qb {

class CTaskField
{
public:
    CTaskField() = default;
    CTaskField(std::uint8_t type, std::string value) : m_type(type), m_value(std::move(value)) {}

    std::uint8_t GetType() const { return m_type; }
    void SetType(std::uint8_t type) { m_type = type; }
    const std::string& GetValue() const { return m_value; }
    void SetValue(std::string value) { m_value = std::move(value); }

    // "<Name>value</Name>", no line break, no escaping.
    std::string ToXml() const;

private:
    std::uint8_t m_type = 0;
    std::string m_value;
};

// A filter for views: the fields, subtasks or tasks whose type code is `type`.
struct OfType
{
    std::uint8_t type;
    template <class Item> bool operator()(const Item& item) const { return item.GetType() == type; }
};

} // namespace qb

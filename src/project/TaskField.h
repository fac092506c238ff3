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

// The items of a contiguous list whose type code is `type`, in order, for range-for loops. Written
// out rather than taken from std::views, whose filter clang 14 cannot compile with libstdc++ 12
// (the fuzz target and clang-tidy use that compiler).
template <class Item> class ItemsOfType
{
public:
    class Iterator
    {
    public:
        Iterator(Item* at, Item* end, std::uint8_t type) : m_at(at), m_end(end), m_type(type) { Skip(); }
        Item& operator*() const { return *m_at; }
        Iterator& operator++()
        {
            ++m_at;
            Skip();
            return *this;
        }
        bool operator==(const Iterator& other) const { return m_at == other.m_at; }
        bool operator!=(const Iterator& other) const { return m_at != other.m_at; }

    private:
        void Skip()
        {
            while (m_at != m_end && m_at->GetType() != m_type)
                ++m_at;
        }
        Item* m_at;
        Item* m_end;
        std::uint8_t m_type;
    };

    ItemsOfType(Item* first, Item* last, std::uint8_t type) : m_first(first), m_last(last), m_type(type) {}
    Iterator begin() const { return Iterator(m_first, m_last, m_type); }
    Iterator end() const { return Iterator(m_last, m_last, m_type); }

private:
    Item* m_first;
    Item* m_last;
    std::uint8_t m_type;
};

} // namespace qb

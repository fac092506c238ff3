// Line-oriented reader of the component catalogue and the component description files.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qb {

enum XmlFieldType : std::uint8_t
{
    xfCom = 0,
    xfDir = 1,
    xfFile = 2,
    xfRegistry = 3,
    xfInvalidField = 4,
};

enum XmlNodeType : std::uint8_t
{
    xnComList = 0,
    xnDirList = 1,
    xnFileList = 2,
    xnRegistryList = 3,
    xnInvalidNode = 4,
};

class CXMLField
{
public:
    CXMLField(std::uint8_t type, std::string value) : m_type(type), m_value(std::move(value)) {}
    std::uint8_t GetType() const { return m_type; }
    const std::string& GetValue() const { return m_value; }

private:
    std::uint8_t m_type;
    std::string m_value;
};

class CXMLNode
{
public:
    std::uint8_t GetType() const { return m_type; }
    void SetType(std::uint8_t type) { m_type = type; }
    size_t GetFieldCount() const { return m_fields.size(); }
    // Null when out of range.
    const CXMLField* GetField(size_t index) const
    {
        return index < m_fields.size() ? &m_fields[index] : nullptr;
    }
    void AddField(CXMLField field) { m_fields.push_back(std::move(field)); }

private:
    std::uint8_t m_type = xnInvalidNode;
    std::vector<CXMLField> m_fields;
};

class CXMLFile
{
public:
    // Reads a UTF-16LE catalogue file: groups from the start tag of `firstType` up to the end
    // tag of `lastType`. A missing or malformed file gives fewer (or no) nodes; gives false
    // only when the file cannot be read at all.
    bool Load(const std::string& path, std::uint8_t firstType, std::uint8_t lastType);
    // The same on text already read (UTF-8).
    void LoadFromText(const std::string& text, std::uint8_t firstType, std::uint8_t lastType);

    size_t GetNodeCount() const { return m_nodes.size(); }
    // Null when out of range.
    const CXMLNode* GetNode(size_t index) const { return index < m_nodes.size() ? &m_nodes[index] : nullptr; }

private:
    std::vector<CXMLNode> m_nodes;
};

const char* GetXmlNodeTypeName(std::uint8_t type);
const char* GetXmlFieldTypeName(std::uint8_t type);
std::uint8_t GetXmlNodeTypeFromName(std::string_view name);
std::uint8_t GetXmlFieldTypeFromName(std::string_view name);

} // namespace qb

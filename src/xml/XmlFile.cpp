// Catalogue file reading.
#include "xml/XmlFile.h"

#include "common/PublicFunctions.h"
#include "common/TextCase.h"
#include "common/Utf16TextFile.h"
#include "xml/FieldLine.h"

#include <iterator>

namespace qb {
namespace {

// Indices match the enum values; the last entry is the name of every unknown code and the result
// of every unknown name.
constexpr const char* kNodeNames[] = {"ComList", "DirList", "FileList", "RegistryList", "InvalidNode"};
constexpr const char* kFieldNames[] = {"Com", "Dir", "File", "Registry", "InvalidField"};

// Compares every name but the last, ignoring case; no match gives N - 1, the invalid code.
template <size_t N> std::uint8_t CodeOf(const char* const (&table)[N], std::string_view name)
{
    for (size_t i = 0; i + 1 < N; ++i)
        if (EqualsNoCase(table[i], name))
            return static_cast<std::uint8_t>(i);
    return static_cast<std::uint8_t>(N - 1);
}

} // namespace

// Codes above 3 give the invalid name, e.g. 7 gives "InvalidNode".
const char* GetXmlNodeTypeName(std::uint8_t type)
{
    return kNodeNames[type < 4 ? type : 4];
}
const char* GetXmlFieldTypeName(std::uint8_t type)
{
    return kFieldNames[type < 4 ? type : 4];
}
std::uint8_t GetXmlNodeTypeFromName(std::string_view name)
{
    return CodeOf(kNodeNames, name);
}
std::uint8_t GetXmlFieldTypeFromName(std::string_view name)
{
    return CodeOf(kFieldNames, name);
}

bool CXMLFile::Load(const std::string& path, std::uint8_t firstType, std::uint8_t lastType)
{
    m_nodes.clear();
    std::string text;
    bool read = ReadUtf16TextFile(path, text);
    LoadFromText(text, firstType, lastType);
    return read;
}

// Tags are matched as whole lines in upper case. After a group's end tag, the next line opens the
// next group, whose type comes from its name, and all other lines are fields.
void CXMLFile::LoadFromText(const std::string& text, std::uint8_t firstType, std::uint8_t lastType)
{
    m_nodes.clear();
    std::string firstName = GetXmlNodeTypeName(firstType);
    std::string startTag = UpperCase("<" + firstName + ">");
    std::string fileEndTag = UpperCase(std::string("</") + GetXmlNodeTypeName(lastType) + ">");

    std::vector<std::string> lines = SplitLines(text);
    size_t i = 0;
    // Lines before the start tag are skipped; without one, no node is read.
    while (i < lines.size() && UpperCase(lines[i]) != startTag)
        ++i;
    if (i == lines.size())
        return;

    CXMLNode current;
    current.SetType(firstType);
    std::string nodeEndTag = UpperCase("</" + firstName + ">");
    bool expectGroup = false;
    for (++i; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        std::string upper = UpperCase(line);
        // Tested first, so when firstType equals lastType the shared end tag ends the file with
        // one node. A file end where a group start was expected pushes the empty node.
        if (upper == fileEndTag) {
            m_nodes.push_back(std::move(current));
            return;
        }
        if (expectGroup) {
            // The name is the line without its first and last character: "<FileList>" gives
            // "FileList". A shorter line gives an empty name and the invalid type.
            std::string name = line.size() >= 2 ? line.substr(1, line.size() - 2) : std::string();
            current = CXMLNode();
            current.SetType(GetXmlNodeTypeFromName(name));
            nodeEndTag = UpperCase("</" + name + ">");
            expectGroup = false;
            continue;
        }
        if (upper == nodeEndTag) {
            m_nodes.push_back(std::move(current));
            current = CXMLNode();
            expectGroup = true;
            continue;
        }
        // The field name lies between the "<" and the first ">", so "<Dir>x</Dir>" gives "Dir".
        // Without a ">" past index 0, the whole line is looked up.
        size_t gt = line.find('>');
        std::string_view name = line;
        if (gt != std::string::npos && gt > 0)
            name = std::string_view(line).substr(1, gt - 1);
        current.AddField(CXMLField(GetXmlFieldTypeFromName(name), GetFieldValueFromLine(line)));
    }
    // No file end tag: the node being read is dropped.
}

} // namespace qb

// Component catalogue.
#include "xml/ComList.h"

#include "common/ProgramDir.h"
#include "platform/Path.h"
#include "xml/CatalogueEntry.h"
#include "xml/XmlFile.h"

namespace qb {

bool CComList::Load()
{
    return LoadFromFile(JoinPath(JoinPath(GetProgramDir(), kComFolder), kComCatalogueFile));
}

bool CComList::LoadFromFile(const std::string& path)
{
    m_entries.clear();
    CXMLFile file;
    bool read = file.Load(path, xnComList, xnComList);
    for (size_t n = 0; n < file.GetNodeCount(); ++n) {
        const CXMLNode* node = file.GetNode(n);
        for (size_t f = 0; f < node->GetFieldCount() && m_entries.size() < 1024; ++f)
            m_entries.push_back(node->GetField(f)->GetValue());
    }
    m_checked.assign(m_entries.size(), false);
    return read;
}

void CComList::SetChecked(size_t index, bool checked)
{
    if (index < m_checked.size())
        m_checked[index] = checked;
}

std::string CComList::GetName(size_t index) const
{
    return index < m_entries.size() ? EntryKey(m_entries[index]) : std::string();
}

std::string CComList::GetFilePath(size_t index) const
{
    if (index >= m_entries.size())
        return {};
    return JoinPath(JoinPath(GetProgramDir(), kComFolder), EntryFile(m_entries[index]));
}

void CComList::CheckFromList(const std::string& list)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_checked[i] = IsListed(GetName(i), list);
}

std::string CComList::GetCheckedList() const
{
    return JoinChecked(m_entries, m_checked);
}

} // namespace qb

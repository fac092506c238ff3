// Language catalogue.
#include "xml/LanguageList.h"

#include "common/ProgramDir.h"
#include "common/PublicFunctions.h"
#include "common/Utf16TextFile.h"
#include "platform/Path.h"
#include "xml/CatalogueEntry.h"
#include "xml/FieldLine.h"

namespace qb {

bool CLanguageList::Load()
{
    return LoadFromFile(JoinPath(JoinPath(GetProgramDir(), kConfigFolder), kLanguageCatalogueFile));
}

bool CLanguageList::LoadFromFile(const std::string& path)
{
    std::string text;
    bool read = ReadUtf16TextFile(path, text);
    LoadFromText(text);
    return read;
}

void CLanguageList::LoadFromText(const std::string& text)
{
    m_entries.clear();
    std::vector<std::string> lines = SplitLines(text);
    // The declaration, the root's start line and its end line are not read.
    for (size_t i = 2; i + 1 < lines.size() && m_entries.size() < kMaxCatalogueEntries; ++i)
        m_entries.push_back(GetFieldValueFromLine(lines[i]));
    m_checked.assign(m_entries.size(), true);
}

void CLanguageList::SetChecked(size_t index, bool checked)
{
    if (index < m_checked.size())
        m_checked[index] = checked;
}

std::string CLanguageList::GetCode(size_t index) const
{
    return index < m_entries.size() ? EntryKey(m_entries[index]) : std::string();
}

std::string CLanguageList::GetFilePath(size_t index) const
{
    if (index >= m_entries.size())
        return {};
    return JoinPath(JoinPath(GetProgramDir(), kConfigFolder), EntryFile(m_entries[index]));
}

void CLanguageList::CheckFromList(const std::string& list)
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_checked[i] = IsListed(GetCode(i), list);
}

std::string CLanguageList::GetCheckedList() const
{
    return JoinChecked(m_entries, m_checked);
}

} // namespace qb

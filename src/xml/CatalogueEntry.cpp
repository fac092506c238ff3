// The checked entries shared by both catalogues.
#include "xml/CatalogueEntry.h"

#include "platform/Path.h"

#include <utility>

namespace qb {

void CCheckedCatalogue::SetChecked(size_t index, bool checked)
{
    // An index past the end is ignored.
    if (index < m_checked.size())
        m_checked[index] = checked;
}

void CCheckedCatalogue::CheckFromList(const std::string& list)
{
    // A trailing comma is added so the last listed key also matches "key,". With the list "x,y",
    // the entry "y" is found in "x,y,".
    const std::string listed = list + ",";
    for (size_t i = 0; i < m_entries.size(); ++i)
        m_checked[i] = listed.find(KeyAt(i) + ",") != std::string::npos;
}

std::string CCheckedCatalogue::GetCheckedList() const
{
    std::string joined;
    // The checked keys are joined with commas in entry order, the form that CheckFromList reads
    // back.
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (!m_checked[i])
            continue;
        if (!joined.empty())
            joined += ',';
        joined += KeyAt(i);
    }
    return joined;
}

void CCheckedCatalogue::Assign(std::vector<std::string> entries, bool checked)
{
    m_entries = std::move(entries);
    // Every entry gets the same checked state, and m_checked stays as long as m_entries, which
    // CheckFromList and GetCheckedList rely on.
    m_checked.assign(m_entries.size(), checked);
}

std::string CCheckedCatalogue::KeyAt(size_t index) const
{
    // The key is the text before the first comma, or the whole entry when there is no comma:
    // "Core,core.dat" gives "Core".
    return index < m_entries.size() ? m_entries[index].substr(0, m_entries[index].find(',')) : std::string();
}

std::string CCheckedCatalogue::FileAt(const std::string& folder, size_t index) const
{
    if (index >= m_entries.size())
        return {};
    const std::string& entry = m_entries[index];
    const size_t comma = entry.find(',');
    // The file part after the first comma, or the whole entry when there is no comma, is joined to
    // `folder`.
    return JoinPath(folder, comma == std::string::npos ? entry : entry.substr(comma + 1));
}

} // namespace qb

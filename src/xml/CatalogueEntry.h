// The "key,file" entries with a check mark each that both catalogues (components, languages)
// hold, and what they do alike with them.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qb {

// At most this many entries are read from a catalogue file.
inline constexpr size_t kMaxCatalogueEntries = 1024;

class CCheckedCatalogue
{
public:
    size_t GetCount() const { return m_entries.size(); }
    bool IsChecked(size_t index) const { return index < m_checked.size() && m_checked[index]; }
    void SetChecked(size_t index, bool checked);
    // Checks exactly the entries whose key + "," occurs in list + ",".
    void CheckFromList(const std::string& list);
    // The keys of the checked entries joined by ",".
    std::string GetCheckedList() const;

protected:
    // Replaces the entries, all checked or all unchecked.
    void Assign(std::vector<std::string> entries, bool checked);
    // The text before the first "," of an entry, or the whole entry; empty outside the list.
    std::string KeyAt(size_t index) const;
    // `folder` joined with the text after the first "," of an entry (the whole entry when it has
    // none); empty outside the list.
    std::string FileAt(const std::string& folder, size_t index) const;

private:
    std::vector<std::string> m_entries;
    std::vector<bool> m_checked;
};

} // namespace qb

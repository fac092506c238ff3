// The optional components of Com/ComList.xml, each with a check mark.
#pragma once

#include <string>
#include <vector>

namespace qb {

inline constexpr const char* kComFolder = "Com";
inline constexpr const char* kComCatalogueFile = "ComList.xml";

class CComList
{
public:
    // Reads Com/ComList.xml of the program folder; every entry starts unchecked. A missing
    // or empty file gives an empty list (and false).
    bool Load();
    bool LoadFromFile(const std::string& path);

    size_t GetCount() const { return m_entries.size(); }
    bool IsChecked(size_t index) const { return index < m_checked.size() && m_checked[index]; }
    void SetChecked(size_t index, bool checked);

    // The text before the first ",".
    std::string GetName(size_t index) const;
    // The program folder + "Com/" + the text after the first ",".
    std::string GetFilePath(size_t index) const;
    // Checks exactly the entries whose name + "," occurs in list + ",".
    void CheckFromList(const std::string& list);
    std::string GetCheckedList() const;

private:
    std::vector<std::string> m_entries;
    std::vector<bool> m_checked;
};

} // namespace qb

// The installer languages of Config/Language.xml, each with a check mark.
#pragma once

#include <string>
#include <vector>

namespace qb {

inline constexpr const char* kLanguageCatalogueFile = "Language.xml";
inline constexpr size_t kMaxCatalogueEntries = 1024;

class CLanguageList
{
public:
    // Reads Config/Language.xml of the program folder; every entry starts checked. A missing
    // or empty file gives an empty list (and false).
    bool Load();
    bool LoadFromFile(const std::string& path);
    void LoadFromText(const std::string& text);

    size_t GetCount() const { return m_entries.size(); }
    bool IsChecked(size_t index) const { return index < m_checked.size() && m_checked[index]; }
    void SetChecked(size_t index, bool checked);

    // The text before the first ",".
    std::string GetCode(size_t index) const;
    // The program folder + "Config/" + the text after the first ",".
    std::string GetFilePath(size_t index) const;
    // Checks exactly the entries whose code + "," occurs in list + ",".
    void CheckFromList(const std::string& list);
    // The checked codes joined by ",".
    std::string GetCheckedList() const;

private:
    std::vector<std::string> m_entries;
    std::vector<bool> m_checked;
};

} // namespace qb

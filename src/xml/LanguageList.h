// The installer languages of Config/Language.xml, each with a check mark.
#pragma once

#include "xml/CatalogueEntry.h"

#include <string>

namespace qb {

inline constexpr const char* kLanguageCatalogueFile = "Language.xml";

class CLanguageList : public CCheckedCatalogue
{
public:
    // Reads Config/Language.xml of the program folder; every entry starts checked. A missing
    // or empty file gives an empty list (and false).
    bool Load();
    bool LoadFromFile(const std::string& path);
    void LoadFromText(const std::string& text);

    // The text before the first ",".
    std::string GetCode(size_t index) const { return KeyAt(index); }
    // The program folder + "Config/" + the text after the first ",".
    std::string GetFilePath(size_t index) const;
};

} // namespace qb

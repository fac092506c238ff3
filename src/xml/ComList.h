// The optional components of Com/ComList.xml, each with a check mark.
#pragma once

#include "xml/CatalogueEntry.h"

#include <string>

namespace qb {

inline constexpr const char* kComFolder = "Com";
inline constexpr const char* kComCatalogueFile = "ComList.xml";

class CComList : public CCheckedCatalogue
{
public:
    // Reads Com/ComList.xml of the program folder; every entry starts unchecked. A missing
    // or empty file gives an empty list (and false).
    bool Load();
    bool LoadFromFile(const std::string& path);

    // The text before the first ",".
    std::string GetName(size_t index) const { return KeyAt(index); }
    // The program folder + "Com/" + the text after the first ",".
    std::string GetFilePath(size_t index) const;
};

} // namespace qb

// Catalogue entry helpers.
#include "xml/CatalogueEntry.h"

namespace qb {

std::string EntryKey(const std::string& entry)
{
    return entry.substr(0, entry.find(','));
}

std::string EntryFile(const std::string& entry)
{
    size_t comma = entry.find(',');
    return comma == std::string::npos ? entry : entry.substr(comma + 1);
}

bool IsListed(const std::string& key, const std::string& list)
{
    return (list + ",").find(key + ",") != std::string::npos;
}

std::string JoinChecked(const std::vector<std::string>& entries, const std::vector<bool>& checked)
{
    std::string joined;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!checked[i])
            continue;
        if (!joined.empty())
            joined += ',';
        joined += EntryKey(entries[i]);
    }
    return joined;
}

} // namespace qb

// The "name,file" entries shared by both catalogues.
#pragma once

#include <string>
#include <vector>

namespace qb {

// The text before the first ",", or the whole entry.
std::string EntryKey(const std::string& entry);
// The text after the first ",", or the whole entry when there is none.
std::string EntryFile(const std::string& entry);
// Whether key + "," occurs in list + ",".
bool IsListed(const std::string& key, const std::string& list);
// The keys of the checked entries joined by ",".
std::string JoinChecked(const std::vector<std::string>& entries, const std::vector<bool>& checked);

} // namespace qb

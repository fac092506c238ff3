// Component catalogue.
#include "xml/ComList.h"

#include "common/ProgramDir.h"
#include "platform/Path.h"
#include "xml/XmlFile.h"

#include <utility>
#include <vector>

namespace qb {

bool CComList::Load()
{
    return LoadFromFile(JoinPath(JoinPath(GetProgramDir(), kComFolder), kComCatalogueFile));
}

// Takes the value of every field of every node, in file order, as one entry. Assign runs even when
// the read fails, so entries from an earlier load never survive it.
bool CComList::LoadFromFile(const std::string& path)
{
    std::vector<std::string> entries;
    CXMLFile file;
    bool read = file.Load(path, xnComList, xnComList);
    for (size_t n = 0; n < file.GetNodeCount(); ++n) {
        const CXMLNode* node = file.GetNode(n);
        // The cap sits in the inner condition: once 1024 entries are held, later fields and nodes
        // add nothing.
        for (size_t f = 0; f < node->GetFieldCount() && entries.size() < kMaxCatalogueEntries; ++f)
            entries.push_back(node->GetField(f)->GetValue());
    }
    Assign(std::move(entries), false);
    return read;
}

std::string CComList::GetFilePath(size_t index) const
{
    return FileAt(JoinPath(GetProgramDir(), kComFolder), index);
}

} // namespace qb

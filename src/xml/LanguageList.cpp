// Language catalogue.
#include "xml/LanguageList.h"

#include "common/ProgramDir.h"
#include "common/PublicFunctions.h"
#include "common/Utf16TextFile.h"
#include "platform/Path.h"
#include "xml/FieldLine.h"

#include <utility>
#include <vector>

namespace qb {

bool CLanguageList::Load()
{
    return LoadFromFile(JoinPath(JoinPath(GetProgramDir(), kConfigFolder), kLanguageCatalogueFile));
}

// The text is parsed whatever the read returned, so the old entries are replaced on failure too.
bool CLanguageList::LoadFromFile(const std::string& path)
{
    std::string text;
    bool read = ReadUtf16TextFile(path, text);
    LoadFromText(text);
    return read;
}

// Each line between the first two and the last gives one entry: the text between its '>' and the
// next '<', or empty when there is none. With five lines i takes only 2 and 3, and fewer than four
// lines give no entries.
void CLanguageList::LoadFromText(const std::string& text)
{
    std::vector<std::string> entries;
    std::vector<std::string> lines = SplitLines(text);
    // The declaration, the root's start line and its end line are not read.
    for (size_t i = 2; i + 1 < lines.size() && entries.size() < kMaxCatalogueEntries; ++i)
        entries.push_back(GetFieldValueFromLine(lines[i]));
    Assign(std::move(entries), true);
}

std::string CLanguageList::GetFilePath(size_t index) const
{
    return FileAt(JoinPath(GetProgramDir(), kConfigFolder), index);
}

} // namespace qb

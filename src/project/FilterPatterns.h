// Exclusion patterns of the file filter list: entries that leave out every file or folder whose
// target they match, stored as File values beside the plain file entries.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qb {

// True when a filter-list entry is a pattern: it holds "*" or "?", or ends with "\". No target
// that a file entry names can hold them, so an entry of an older project is never taken for one.
bool IsFilterPattern(std::string_view entry);

// True when the pattern `pattern` matches the target `target` (folder-token notation, such as
// "[InstallDir]\sub\x.pdb") of a file or, with `isFolder`, of a folder. "*" stands for any run of
// characters within one name (it does not cross "\"), "**" for any run including "\", "?" for one
// character other than "\". A pattern ending with "\" matches folders only (the build then leaves
// out all below them), any other only files. A pattern with no "\" before its end is matched
// against the last name of the target, at any depth ("*.pdb", ".git\"); any other against the
// whole target. Letters are compared as Windows compares file names (NameUpperCase).
bool MatchesFilterPattern(std::string_view pattern, std::string_view target, bool isFolder);

// The patterns among the entries of a filter list, upper-cased once for many targets.
class CFilterPatterns
{
public:
    CFilterPatterns() = default;
    // Keeps the entries for which IsFilterPattern holds; the others are left to the plain match.
    explicit CFilterPatterns(const std::vector<std::string>& entries);

    bool Empty() const { return m_patterns.empty(); }
    // True when one of the patterns matches the target (see MatchesFilterPattern).
    bool Excludes(std::string_view target, bool isFolder) const;

private:
    struct Pattern
    {
        std::string upper; // upper-cased, without the trailing "\" of a folder pattern
        bool folder;       // it ended with "\"
        bool nameOnly;     // no "\" left: matched against the last name
    };
    std::vector<Pattern> m_patterns;
};

} // namespace qb

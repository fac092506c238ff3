// Exclusion patterns of the file filter list: which entries are patterns and which targets they
// leave out.
#include "project/FilterPatterns.h"

#include <gtest/gtest.h>

#include <string>

namespace qb {
namespace {

// Wildcards are "*" and "?". A final "\" marks a folder pattern even without them. Plain paths,
// non-ASCII ones too, and the empty entry are not patterns.
TEST(FilterPatternsTest, EntriesWithWildcardsOrAFinalBackslashArePatterns)
{
    EXPECT_TRUE(IsFilterPattern("*.pdb"));
    EXPECT_TRUE(IsFilterPattern("[InstallDir]\\a?.txt"));
    EXPECT_TRUE(IsFilterPattern(".git\\"));
    EXPECT_FALSE(IsFilterPattern("[InstallDir]\\bin\\app.exe"));
    EXPECT_FALSE(IsFilterPattern("[Windows Directory]\\Fonts\\\u5B8B\u4F53.ttf"));
    EXPECT_FALSE(IsFilterPattern(""));
}

// The isFolder argument matters: patterns ending in "\" match only folders, all others only files.
// Prefixes such as "[InstallDir]" are compared like any other name text.
TEST(FilterPatternsTest, PatternsMatchTargetsAsWindowsComparesNames)
{
    struct Case
    {
        const char* pattern;
        const char* target;
        bool isFolder;
        bool matches;
    };
    const Case kCases[] = {
        // Whole targets: "*" stays within one name, "**" crosses folders.
        {"[InstallDir]\\*.pdb", "[InstallDir]\\app.pdb", false, true},
        {"[InstallDir]\\*.pdb", "[InstallDir]\\sub\\x.pdb", false, false},
        {"[InstallDir]\\**.pdb", "[InstallDir]\\sub\\x.pdb", false, true},
        {"[InstallDir]\\**\\*.pdb", "[InstallDir]\\sub\\deeper\\x.pdb", false, true},
        {"[InstallDir]\\**\\*.pdb", "[InstallDir]\\x.pdb", false, false},
        {"[InstallDir]\\sub\\*", "[InstallDir]\\sub\\x.pdb", false, true},
        {"[InstallDir]\\sub\\*", "[InstallDir]\\sub\\deeper\\x.pdb", false, false},
        {"[InstallDir]\\*\\x.pdb", "[InstallDir]\\sub\\x.pdb", false, true},
        {"[InstallDir]\\*.pdb", "[Windows Directory]\\app.pdb", false, false},
        {"[InstallDir]\\*.pdb", "[InstallDir]\\app.pdb.txt", false, false},
        // "?" is one character: a Chinese one as well as a letter, never "\".
        {"[InstallDir]\\\u6587?.txt", "[InstallDir]\\\u6587\u4EF6.txt", false, true},
        {"[InstallDir]\\\u6587?.txt", "[InstallDir]\\\u6587\u4EF6\u5939.txt", false, false},
        {"[InstallDir]\\\u6587\u6863\\*.doc", "[InstallDir]\\\u6587\u6863\\\u8BF4\u660E.doc", false, true},
        {"[InstallDir]\\a?b", "[InstallDir]\\a\\b", false, false},
        {"[InstallDir]\\??.txt", "[InstallDir]\\\u00E4b.txt", false, true},
        // Letter case as Windows compares it, beyond ASCII too.
        {"[installdir]\\*.PDB", "[InstallDir]\\App.pdb", false, true},
        {"[InstallDir]\\\u00C4*", "[InstallDir]\\\u00E4rger.txt", false, true},
        {"[InstallDir]\\\u03A3*", "[InstallDir]\\\u03C3\u03C6.txt", false, true},
        // A final "\" names folders; other patterns name files.
        {"[InstallDir]\\.git\\", "[InstallDir]\\.git", true, true},
        {"[InstallDir]\\.git\\", "[InstallDir]\\.git", false, false},
        {"[InstallDir]\\*.pdb", "[InstallDir]\\symbols.pdb", true, false},
        {"[InstallDir]\\**\\.git\\", "[InstallDir]\\lib\\vendor\\.git", true, true},
        {"[InstallDir]\\\u4E34\u65F6*\\", "[InstallDir]\\\u4E34\u65F6\u6587\u4EF6", true, true},
        // Without "\" before its end a pattern is matched against the last name at any depth.
        {"*.pdb", "[InstallDir]\\sub\\deeper\\x.pdb", false, true},
        {"*.pdb", "[InstallDir]\\x.pdbx", false, false},
        {"*~", "[InstallDir]\\notes.txt~", false, true},
        {".git\\", "[InstallDir]\\sub\\.GIT", true, true},
        {"Thumbs.d?", "[InstallDir]\\pics\\thumbs.db", false, true},
        {"\u7F13\u5B58*\\", "[InstallDir]\\\u7F13\u5B58\u76EE\u5F55", true, true},
        // Runs of stars and a star at the end or alone.
        {"[InstallDir]\\***", "[InstallDir]\\a\\b\\c", false, true},
        {"*", "[InstallDir]\\anything", false, true},
        {"[InstallDir]\\a*b*c*d", "[InstallDir]\\aXbYcZd", false, true},
        {"[InstallDir]\\a*b*c*d", "[InstallDir]\\aXbYcZ", false, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(std::string(c.pattern) + " / " + c.target + (c.isFolder ? " (folder)" : ""));
        EXPECT_EQ(MatchesFilterPattern(c.pattern, c.target, c.isFolder), c.matches);
    }
}

TEST(FilterPatternsTest, OnlyPatternEntriesOfAListExclude)
{
    // None of these entries has a wildcard or a final "\", so the list holds no pattern at all.
    const CFilterPatterns none({"[InstallDir]\\a.txt", "[InstallDir]\\b.txt"});
    EXPECT_TRUE(none.Empty());
    EXPECT_FALSE(none.Excludes("[InstallDir]\\a.txt", false)) << "a plain entry is matched by name elsewhere";

    const CFilterPatterns some({"[InstallDir]\\a.txt", "*.pdb", "[InstallDir]\\cache\\"});
    EXPECT_FALSE(some.Empty());
    EXPECT_FALSE(some.Excludes("[InstallDir]\\a.txt", false));
    EXPECT_TRUE(some.Excludes("[InstallDir]\\x\\y.PDB", false));
    // "[InstallDir]\cache\" has a "\" before its end, so it is anchored: "Cache" directly under
    // the prefix matches regardless of case, but sub\cache does not.
    EXPECT_TRUE(some.Excludes("[InstallDir]\\Cache", true));
    EXPECT_FALSE(some.Excludes("[InstallDir]\\sub\\cache", true));
}

TEST(FilterPatternsTest, ManyStarsTakeNoLongerThanTheTextIsLong)
{
    // 40 a's, then 22 stars, then "b", against 4000 a's. A matcher that retried every star
    // position could take very long here. The test expects a prompt verdict for both endings.
    const std::string pattern = "[InstallDir]\\" + std::string(40, 'a') + "**" + std::string(20, '*') + "b";
    std::string target = "[InstallDir]\\" + std::string(4000, 'a');
    EXPECT_FALSE(MatchesFilterPattern(pattern, target, false));
    target.back() = 'b';
    EXPECT_TRUE(MatchesFilterPattern(pattern, target, false));
}

} // namespace
} // namespace qb

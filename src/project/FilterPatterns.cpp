// Matching exclusion patterns against targets, by characters rather than bytes so that "?" takes
// one Chinese character as it takes one Latin letter.
#include "project/FilterPatterns.h"

#include "common/NameCase.h"
#include "common/Utf8Sequence.h"

namespace qb {
namespace {

// The length of the character at `at`: its UTF-8 sequence, or one byte that is not UTF-8.
std::size_t CharLength(std::string_view text, std::size_t at)
{
    std::uint32_t code = 0;
    const std::size_t length = WellFormedUtf8Length(text, at, code);
    return length == 0 ? 1 : length;
}

// Glob matching of upper-cased texts. `memo` remembers the pairs of positions already known not to
// match, so a pattern of many stars takes at most pattern x text steps.
class Matcher
{
public:
    Matcher(std::string_view pattern, std::string_view text)
        : m_pattern(pattern), m_text(text), m_failed((pattern.size() + 1) * (text.size() + 1), false)
    {
    }

    bool Match(std::size_t p, std::size_t t)
    {
        std::vector<bool>::reference failed = m_failed[p * (m_text.size() + 1) + t];
        if (failed)
            return false;
        const bool matched = Step(p, t);
        if (!matched)
            failed = true;
        return matched;
    }

private:
    bool Step(std::size_t p, std::size_t t)
    {
        if (p == m_pattern.size())
            return t == m_text.size();
        const char c = m_pattern[p];
        if (c == '*') {
            std::size_t after = p;
            while (after < m_pattern.size() && m_pattern[after] == '*')
                ++after;
            const bool crossesFolders = after - p >= 2;
            // Try every end of the run the stars stand for, shortest first.
            for (std::size_t end = t;; end += CharLength(m_text, end)) {
                if (Match(after, end))
                    return true;
                if (end == m_text.size() || (!crossesFolders && m_text[end] == '\\'))
                    return false;
            }
        }
        if (t == m_text.size())
            return false;
        if (c == '?')
            return m_text[t] != '\\' && Match(p + 1, t + CharLength(m_text, t));
        return c == m_text[t] && Match(p + 1, t + 1);
    }

    std::string_view m_pattern;
    std::string_view m_text;
    std::vector<bool> m_failed;
};

bool MatchUpper(std::string_view upperPattern, bool folder, bool nameOnly, std::string_view upperTarget,
                bool isFolder)
{
    if (folder != isFolder)
        return false;
    if (nameOnly) {
        const std::size_t cut = upperTarget.rfind('\\');
        if (cut != std::string_view::npos)
            upperTarget.remove_prefix(cut + 1);
    }
    return Matcher(upperPattern, upperTarget).Match(0, 0);
}

} // namespace

bool IsFilterPattern(std::string_view entry)
{
    return entry.find_first_of("*?") != std::string_view::npos || (!entry.empty() && entry.back() == '\\');
}

CFilterPatterns::CFilterPatterns(const std::vector<std::string>& entries)
{
    for (const std::string& entry : entries) {
        if (!IsFilterPattern(entry))
            continue;
        Pattern pattern{NameUpperCase(entry), false, false};
        while (!pattern.upper.empty() && pattern.upper.back() == '\\') {
            pattern.upper.pop_back();
            pattern.folder = true;
        }
        pattern.nameOnly = pattern.upper.find('\\') == std::string::npos;
        m_patterns.push_back(std::move(pattern));
    }
}

bool CFilterPatterns::Excludes(std::string_view target, bool isFolder) const
{
    if (m_patterns.empty())
        return false;
    const std::string upper = NameUpperCase(target);
    for (const Pattern& pattern : m_patterns)
        if (MatchUpper(pattern.upper, pattern.folder, pattern.nameOnly, upper, isFolder))
            return true;
    return false;
}

bool MatchesFilterPattern(std::string_view pattern, std::string_view target, bool isFolder)
{
    return CFilterPatterns({std::string(pattern)}).Excludes(target, isFolder);
}

} // namespace qb

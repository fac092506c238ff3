// The installer's texts from the package's language file.
#include "runtime/InstallerTexts.h"

#include "common/TextCase.h"

#include <charconv>

namespace qb {
namespace {

// References inside filled texts are filled again, to this depth, so a text that names itself
// cannot loop.
constexpr int kFillDepth = 4;

// The back end also drops "\r", which removes the CR of CR LF lines.
std::string_view TrimBlanks(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

} // namespace

// Clears languages, sections and selection, but keeps the values from SetValue. Lines before the
// first section are ignored.
bool CInstallerTexts::Parse(std::string_view fileText)
{
    m_codes.clear();
    m_sections.clear();
    m_selected.clear();
    if (fileText.starts_with("\xEF\xBB\xBF"))
        fileText.remove_prefix(3);
    std::map<std::string, std::string>* section = nullptr;
    while (!fileText.empty()) {
        const std::size_t end = fileText.find('\n');
        std::string_view line = TrimBlanks(fileText.substr(0, end));
        fileText = end == std::string_view::npos ? std::string_view() : fileText.substr(end + 1);
        // "[ 804 ]" gives code "804". The section key is upper-cased, so "[40c]" and "[40C]" share
        // one section, while m_codes keeps the first spelling.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            const std::string_view code = TrimBlanks(line.substr(1, line.size() - 2));
            if (code.empty())
                continue;
            // A language joined twice keeps its first section's place and its later texts.
            const std::string key = UpperCase(code);
            if (!m_sections.contains(key))
                m_codes.emplace_back(code);
            section = &m_sections[key];
            continue;
        }
        const std::size_t equals = line.find('=');
        // Lines without "=", lines starting with ";" after trimming, and lines before any section
        // are skipped.
        if (section == nullptr || equals == std::string_view::npos || line.starts_with(";"))
            continue;
        const std::string_view name = TrimBlanks(line.substr(0, equals));
        std::string_view value = TrimBlanks(line.substr(equals + 1));
        // Quotes are removed only when they stand at both ends.
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // A repeated name replaces the earlier text.
        if (!name.empty())
            (*section)[std::string(name)] = std::string(value);
    }
    if (m_codes.empty())
        return false;
    // The first language in file order is selected until SelectLanguage changes it.
    m_selected = m_codes.front();
    return true;
}

bool CInstallerTexts::SelectLanguage(const std::string& code)
{
    // Compares without case and stores the carried spelling, so Find upper-cases a known code.
    for (const std::string& carried : m_codes)
        if (EqualsNoCase(carried, code)) {
            m_selected = carried;
            return true;
        }
    return false;
}

void CInstallerTexts::SetValue(const std::string& name, const std::string& value)
{
    if (value.empty())
        m_values.erase(name);
    else
        m_values[name] = value;
}

const std::string* CInstallerTexts::Find(const std::string& name) const
{
    // The code is matched without case, but names are matched exactly as written.
    auto section = m_sections.find(UpperCase(m_selected));
    if (section == m_sections.end())
        return nullptr;
    auto text = section->second.find(name);
    return text == section->second.end() ? nullptr : &text->second;
}

std::string CInstallerTexts::GetRaw(const std::string& name) const
{
    const std::string* text = Find(name);
    return text ? *text : std::string();
}

std::string CInstallerTexts::Get(const std::string& name) const
{
    const std::string* text = Find(name);
    return text ? Fill(*text, 0) : std::string();
}

std::string CInstallerTexts::Fill(std::string_view text) const
{
    return Fill(text, 0);
}

// Project values win over language texts and are inserted as they are. Language texts are filled
// again at depth + 1. For a text A of "x|A|", Get("A") gives "xxxx|A|", because a reference at
// depth 4 is kept unfilled.
std::string CInstallerTexts::Fill(std::string_view text, int depth) const
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('|', at);
        if (open == std::string_view::npos)
            break;
        const std::size_t close = text.find('|', open + 1);
        if (close == std::string_view::npos)
            break;
        out.append(text.substr(at, open - at));
        const std::string name(text.substr(open + 1, close - open - 1));
        auto value = m_values.find(name);
        const std::string* languageText = value == m_values.end() ? Find(name) : nullptr;
        if (value != m_values.end()) {
            out += value->second;
            at = close + 1;
        } else if (languageText && depth < kFillDepth) {
            out += Fill(*languageText, depth + 1);
            at = close + 1;
        } else {
            // Not a reference: keep the first bar and look again from the second, which may
            // open one.
            out += '|';
            at = open + 1;
        }
    }
    // Text after the last complete pair, including a lone bar, is copied unchanged.
    out.append(text.substr(at));
    return out;
}

std::string CInstallerTexts::Format(const std::string& name,
                                    std::initializer_list<std::string_view> inserts) const
{
    const std::string* text = Find(name);
    if (text == nullptr) {
        // "Err" with inserts "a" and "b" gives "Err: a, b".
        std::string out = name;
        for (std::string_view insert : inserts)
            out.append(out.size() == name.size() ? ": " : ", ").append(insert);
        return out;
    }
    const std::string filled = Fill(*text, 0);
    // One pass, so that an insert holding "[2]" stays as it is.
    std::string out;
    out.reserve(filled.size());
    // "[n]" becomes a line break. "[k]", with one or two digits and k from 1 to the number of
    // inserts, becomes insert k. Any other "[" is copied, so with two inserts "[0]" and "[3]"
    // stay. The index jumps to the "]", so an insert is never scanned.
    for (std::size_t at = 0; at < filled.size(); ++at) {
        const std::size_t close = filled[at] == '[' ? filled.find(']', at) : std::string::npos;
        if (close != std::string::npos && close - at == 2 && filled[at + 1] == 'n') {
            out += '\n';
            at = close;
            continue;
        }
        std::size_t index = 0;
        if (close != std::string::npos && close > at + 1 && close - at <= 3 &&
            std::from_chars(filled.data() + at + 1, filled.data() + close, index).ptr ==
                filled.data() + close &&
            index >= 1 && index <= inserts.size()) {
            out.append(*(inserts.begin() + (index - 1)));
            at = close;
            continue;
        }
        out += filled[at];
    }
    return out;
}

void CInstallerTexts::AddMissing(const CInstallerTexts& other)
{
    // Own texts win, because emplace never replaces a name. A code that `other` lacks takes
    // `other`'s selected section; if that is missing too, the code is skipped.
    auto fallback = other.m_sections.find(UpperCase(other.m_selected));
    for (const std::string& code : m_codes) {
        auto from = other.m_sections.find(UpperCase(code));
        if (from == other.m_sections.end())
            from = fallback;
        if (from == other.m_sections.end())
            continue;
        std::map<std::string, std::string>& into = m_sections[UpperCase(code)];
        for (const auto& [name, text] : from->second)
            into.emplace(name, text);
    }
}

bool ParseLanguageCode(std::string_view code, std::uint32_t& languageId)
{
    // The code is read as hexadecimal: "40C" gives 0x40C. "0x804", a sign, or a value too large
    // for 32 bits gives false.
    auto [end, ec] = std::from_chars(code.data(), code.data() + code.size(), languageId, 16);
    return ec == std::errc() && end == code.data() + code.size() && !code.empty();
}

std::string LanguageCode(std::uint32_t languageId)
{
    char buffer[16];
    // std::to_chars writes lowercase digits, so 0x40C gives "40c".
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, languageId, 16);
    return ec == std::errc() ? std::string(buffer, end) : std::string();
}

// Codes that do not parse are skipped. An exact match returns at once; otherwise the first code
// with the same low ten bits is used. For user 0xC04 and codes {"404", "804"}, both give 0x004, so
// index 0 is returned.
int MatchLanguage(const std::vector<std::string>& codes, std::uint32_t userLanguage)
{
    int primaryMatch = -1;
    for (std::size_t i = 0; i < codes.size(); ++i) {
        std::uint32_t id = 0;
        if (!ParseLanguageCode(codes[i], id))
            continue;
        if (id == userLanguage)
            return static_cast<int>(i);
        if (primaryMatch < 0 && (id & 0x3FF) == (userLanguage & 0x3FF))
            primaryMatch = static_cast<int>(i);
    }
    return primaryMatch;
}

bool NeedsLanguageChoice(const std::vector<std::string>& codes, std::uint32_t userLanguage)
{
    // A single carried language, or none, never asks for a choice, even when it does not match.
    return codes.size() > 1 && MatchLanguage(codes, userLanguage) < 0;
}

} // namespace qb

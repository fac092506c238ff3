// The installer's texts: the package's language file (one "[code]" section per carried language,
// "Name=text" lines), the choice of one of its languages and the filling of |Name| references.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace qb {

class CInstallerTexts
{
public:
    // Reads the joined language file (UTF-8, an optional byte-order mark, CR LF or LF). A value
    // written between double quotes keeps its outer blanks and loses the quotes. False when the
    // text holds no section; the texts are then empty.
    bool Parse(std::string_view fileText);

    // The codes of the carried languages ("804", "409"), in file order.
    const std::vector<std::string>& GetLanguages() const { return m_codes; }

    // Makes `code` the language of every lookup; false (nothing changes) when it is not carried.
    bool SelectLanguage(const std::string& code);
    const std::string& GetLanguage() const { return m_selected; }

    // Sets the value of a project variable (ProjectName, ...): a reference |name| then gives
    // it instead of the language's text. An empty value is ignored, so the language's own
    // text stays (the language file's "ProjectName" says "this software").
    void SetValue(const std::string& name, const std::string& value);

    // The raw text of `name` in the selected language; empty when missing.
    std::string GetRaw(const std::string& name) const;
    // The text of `name` in the selected language with its references filled; empty when missing.
    std::string Get(const std::string& name) const;
    // `text` with every |name| reference to a project value or a text of the selected language
    // filled in (also inside the filled texts, to a small depth); unknown references stay as
    // they are written.
    std::string Fill(std::string_view text) const;
    // The text of `name` filled as Get does, with "[1]", "[2]", ... replaced by `inserts` in
    // order and "[n]" by a line break. A missing text gives the name and the inserts, so that a
    // message never comes out empty.
    std::string Format(const std::string& name, std::initializer_list<std::string_view> inserts = {}) const;

    // Adds to every carried language the texts it lacks from `other`'s section of the same code,
    // else from `other`'s selected language: a package built with older texts still has every
    // text the runtime needs.
    void AddMissing(const CInstallerTexts& other);

private:
    std::string Fill(std::string_view text, int depth) const;
    const std::string* Find(const std::string& name) const;

    std::vector<std::string> m_codes;
    std::map<std::string, std::map<std::string, std::string>> m_sections; // upper-cased code -> name -> text
    std::map<std::string, std::string> m_values;
    std::string m_selected;
};

// The hexadecimal code ("804") of a Windows language identifier.
std::string LanguageCode(std::uint32_t languageId);

// The Windows language identifier of a hexadecimal code ("804", "40C"); false for an empty code
// or one with anything but hexadecimal digits.
bool ParseLanguageCode(std::string_view code, std::uint32_t& languageId);

// The carried language for the user's interface language: the code equal to it, else the first
// code of the same primary language (the low ten bits); -1 when none matches.
int MatchLanguage(const std::vector<std::string>& codes, std::uint32_t userLanguage);

// Whether the user must pick a language before the first page: more than one is carried and
// none matches the interface language.
bool NeedsLanguageChoice(const std::vector<std::string>& codes, std::uint32_t userLanguage);

} // namespace qb

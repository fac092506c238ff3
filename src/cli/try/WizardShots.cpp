// The wizard's plan as the CLI sees it: the page tasks of the build script and the package's
// side files, without the runtime's Windows side.
#include "cli/try/WizardShots.h"

#include "package/PackageLayout.h"
#include "platform/LanguageId.h"

#include <cstdio>

namespace qb::cli {
namespace {

// Windows language ids keep the primary language in their low ten bits, which this mask keeps:
// 0x0804 & 0x3FF gives 0x04, matching kChinese, and 0x0409 gives 0x09, matching kEnglish.
constexpr std::uint32_t kPrimaryMask = 0x3FF;
constexpr std::uint32_t kEnglish = 0x09;
constexpr std::uint32_t kChinese = 0x04;

std::string Upper(std::string text)
{
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 32);
    return text;
}

bool EndsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

} // namespace

// Splits `carried` at commas and keeps each piece that ParseLanguageId accepts. Because the loop
// runs while start <= size, an empty string or a trailing comma still hands one empty piece to
// ParseLanguageId.
std::vector<ShotLanguage> PlanShotLanguages(const std::string& carried)
{
    std::vector<std::uint32_t> ids;
    std::size_t start = 0;
    while (start <= carried.size()) {
        std::size_t comma = carried.find(',', start);
        if (comma == std::string::npos)
            comma = carried.size();
        std::uint32_t id = 0;
        if (ParseLanguageId(carried.substr(start, comma - start), id))
            ids.push_back(id);
        start = comma + 1;
    }
    bool english = false;
    bool chinese = false;
    // Several carried ids with one primary language, such as two English ones, still give a single
    // walk for it, since only these two flags are kept.
    for (std::uint32_t id : ids) {
        english = english || (id & kPrimaryMask) == kEnglish;
        chinese = chinese || (id & kPrimaryMask) == kChinese;
    }
    // English comes before Chinese whatever order they were carried in. Only when neither is
    // carried does the first carried id name the walk, in the C.UTF-8 locale, and more than one id
    // then sets choice.
    std::vector<ShotLanguage> walks;
    if (english)
        walks.push_back({"en", "C.UTF-8", false});
    if (chinese)
        walks.push_back({"zh", "zh_CN.UTF-8", false});
    // Neither: the wizard takes the only language, or asks when there are several.
    if (walks.empty() && !ids.empty())
        walks.push_back({LanguageCode(ids.front()), "C.UTF-8", ids.size() > 1});
    return walks;
}

// Looks only at records whose flag is the single character kFlagSideFile. Both the target and the
// stem are upper-cased before the ends are compared, so a target ending in readme.mht matches the
// stem "Readme".
bool CarriesDocument(const ValidatedPackage& package, const char* stem)
{
    for (const FileRecord& record : package.records) {
        if (record.flag.size() != 1 || record.flag[0] != kFlagSideFile)
            continue;
        const std::string target = Upper(record.target);
        for (const char* extension : {".MHT", ".HTM"})
            if (EndsWith(target, Upper(std::string(stem) + extension)))
                return true;
    }
    return false;
}

std::vector<WizardPage> PlanShotPages(const CInstallProject& script, const ShotLanguage& language,
                                      bool hasLicence, bool hasReadme)
{
    return PlanWizardPages(script, WizardInputs{language.choice, hasLicence, hasReadme});
}

// A value outside the listed pages falls through to the empty name.
const char* ShotPageName(WizardPage page)
{
    switch (page) {
    case WizardPage::Language:
        return "language";
    case WizardPage::Welcome:
        return "welcome";
    case WizardPage::Licence:
        return "licence";
    case WizardPage::Readme:
        return "readme";
    case WizardPage::ProgramFolder:
        return "program-folder";
    case WizardPage::InstallPath:
        return "install-path";
    case WizardPage::Progress:
        return "progress";
    case WizardPage::FinishOne:
        return "finish-one";
    case WizardPage::FinishTwo:
        return "finish-two";
    }
    return "";
}

std::vector<std::string> ShotPageKeys(WizardPage page)
{
    // Next is the default button on every page; the licence's accept is Alt with its letter.
    if (page == WizardPage::Licence)
        return {"alt+a", "Return"};
    return {"Return"};
}

// %02zu pads the place to at least two digits: order 1 gives "en-01-welcome.png", 12 stays "12"
// and 100 gives "100".
std::string ShotFileName(const std::string& language, std::size_t order, WizardPage page)
{
    char number[24];
    std::snprintf(number, sizeof number, "%02zu", order);
    return language + "-" + number + "-" + ShotPageName(page) + ".png";
}

} // namespace qb::cli

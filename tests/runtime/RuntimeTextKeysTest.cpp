// The installer language files against the runtime's sources: every text the stub and the
// uninstaller look up exists in all six languages, with the same inserts, and the Chinese and
// Japanese texts set names into sentences without blanks.
#include "runtime/InstallerTexts.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

namespace qb {
namespace {

namespace fs = std::filesystem;

const char* const kCodes[] = {"409", "804", "404", "411", "407", "40c"};

std::string ConfigFolder()
{
    return std::string(QB_SOURCE_DIR) + "data/Config/";
}

// The end of the call whose argument list opens at `open` (after its "(").
std::size_t CallEnd(const std::string& text, std::size_t open)
{
    int depth = 1;
    for (std::size_t i = open; i < text.size(); ++i) {
        if (text[i] == '"') {
            for (++i; i < text.size() && text[i] != '"'; ++i)
                i += text[i] == '\\' ? 1 : 0;
        } else if (text[i] == '(') {
            ++depth;
        } else if (text[i] == ')' && --depth == 0) {
            return i;
        }
    }
    return text.size();
}

// The names of texts the runtime's sources look up: literal names in the arguments of the
// lookups (Get, GetRaw, Format and the classes' Text), the reasons of what an uninstall leaves
// and the step names.
std::set<std::string> NamesTheRuntimeUses()
{
    static const std::regex lookup(R"(\b(Text|Format|Get|GetRaw|leave)\()");
    static const std::regex name(R"re("([A-Z][A-Za-z0-9]+)")re");
    static const std::regex step(R"re(= "(Step[A-Za-z]+)")re");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(std::string(QB_SOURCE_DIR) + "src/runtime")) {
        const std::string path = entry.path().string();
        if (!path.ends_with(".cpp") && !path.ends_with(".h"))
            continue;
        const std::string text = test::ReadFile(path);
        for (auto match = std::sregex_iterator(text.begin(), text.end(), lookup);
             match != std::sregex_iterator(); ++match) {
            const std::size_t open = static_cast<std::size_t>(match->position() + match->length());
            const std::string arguments = text.substr(open, CallEnd(text, open) - open);
            for (auto found = std::sregex_iterator(arguments.begin(), arguments.end(), name);
                 found != std::sregex_iterator(); ++found)
                names.insert((*found)[1]);
        }
        for (auto found = std::sregex_iterator(text.begin(), text.end(), step);
             found != std::sregex_iterator(); ++found)
            names.insert((*found)[1]);
    }
    return names;
}

// The inserts "[1]" to "[9]" of a text.
std::set<char> Inserts(const std::string& text)
{
    std::set<char> inserts;
    for (std::size_t at = text.find('['); at != std::string::npos; at = text.find('[', at + 1))
        if (at + 2 < text.size() && text[at + 1] >= '1' && text[at + 1] <= '9' && text[at + 2] == ']')
            inserts.insert(text[at + 1]);
    return inserts;
}

TEST(RuntimeTextKeysTest, EveryTextTheRuntimeUsesIsInEveryLanguageWithTheSameInserts)
{
    const std::set<std::string> names = NamesTheRuntimeUses();
    // Enough to show the scan finds the lookups, among them the failures and the step names.
    ASSERT_GT(names.size(), 80u);
    for (const char* expected : {"ComponentErrorDesc", "UninstallShortcutName", "StepFonts", "LeftKeptDesc",
                                 "UninstallRemovingDesc", "PackageDamagedReason", "StepsFailedDesc"})
        EXPECT_TRUE(names.count(expected)) << expected;
    CInstallerTexts english;
    ASSERT_TRUE(english.Parse(test::ReadFile(ConfigFolder() + "Installer-409.ini")));
    for (const char* code : kCodes) {
        SCOPED_TRACE(code);
        CInstallerTexts texts;
        ASSERT_TRUE(texts.Parse(test::ReadFile(ConfigFolder() + "Installer-" + code + ".ini")));
        ASSERT_EQ(texts.GetLanguages(), std::vector<std::string>{code});
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(texts.GetRaw(name).empty());
            // A translation that drops an insert loses the path or the reason it names.
            EXPECT_EQ(Inserts(texts.GetRaw(name)), Inserts(english.GetRaw(name))) << texts.GetRaw(name);
        }
    }
}

// Chinese and Japanese set a name into a sentence without blanks: "把星光办公软件安装".
TEST(RuntimeTextKeysTest, ChineseAndJapaneseTextsHaveNoBlanksAroundNames)
{
    static const std::regex name(R"(\|ProjectName\||\[[0-9]\])");
    auto wide = [](char c) { return static_cast<unsigned char>(c) >= 0x80; };
    for (const char* code : {"804", "404", "411"}) {
        SCOPED_TRACE(code);
        const std::string text = test::ReadFile(ConfigFolder() + "Installer-" + code + ".ini");
        for (auto found = std::sregex_iterator(text.begin(), text.end(), name);
             found != std::sregex_iterator(); ++found) {
            const std::size_t begin = static_cast<std::size_t>(found->position());
            const std::size_t end = begin + static_cast<std::size_t>(found->length());
            const bool blankBefore = begin >= 2 && text[begin - 1] == ' ' && wide(text[begin - 2]);
            const bool blankAfter = end + 1 < text.size() && text[end] == ' ' && wide(text[end + 1]);
            EXPECT_FALSE(blankBefore || blankAfter) << text.substr(begin < 12 ? 0 : begin - 12, 40);
        }
        CInstallerTexts texts;
        ASSERT_TRUE(texts.Parse(text));
        texts.SetValue("ProjectName", "星光办公软件");
        EXPECT_EQ(texts.Get("UninstallShortcutName").find(' '), std::string::npos)
            << texts.Get("UninstallShortcutName");
    }
}

} // namespace
} // namespace qb

// The installer's texts: the language file, the language choice and the filled references.
#include "runtime/InstallerTexts.h"
#include "platform/LanguageId.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <set>

namespace qb {
namespace {

// The two sections come in file order, 804 before 409, behind a UTF-8 byte-order mark. The 409
// section holds quoted values whose inner blanks must survive, texts that refer to one another,
// one that refers to itself, bars that are no reference, a name and value padded with blanks, a
// line ending in a bare LF, and a line with no equals sign that Parse passes over without failing.
constexpr const char* kTwoLanguages = "\xEF\xBB\xBF[804]\r\n"
                                      "ProjectName=本软件\r\n"
                                      "WelcomeWndDesc1=欢迎使用\r\n"
                                      "CancelInstall=确定要取消 |ProjectName| 的安装吗？\r\n"
                                      "[409]\r\n"
                                      "ProjectName=this software\r\n"
                                      "WelcomeWndDesc1=\"Welcome to the \"\r\n"
                                      "WelcomeWndDesc2=\" Setup Wizard\"\r\n"
                                      "Nested=|Inner| twice\r\n"
                                      "Inner=|ProjectName| once\r\n"
                                      "Loop=again |Loop|\r\n"
                                      "Bars=a | b || c\r\n"
                                      "   Blank  =  trimmed  \n"
                                      "no equals sign\r\n";

TEST(InstallerTextsTest, ReadsSectionsInFileOrderAndUnquotesValues)
{
    CInstallerTexts texts;
    // Parse selects the first section of the file, so GetLanguage is 804 before any SelectLanguage
    // call.
    ASSERT_TRUE(texts.Parse(kTwoLanguages));
    EXPECT_EQ(texts.GetLanguages(), (std::vector<std::string>{"804", "409"}));
    EXPECT_EQ(texts.GetLanguage(), "804");
    EXPECT_EQ(texts.Get("WelcomeWndDesc1"), "欢迎使用");
    ASSERT_TRUE(texts.SelectLanguage("409"));
    // GetRaw gives the value with its surrounding quotes removed and fills no references. The
    // trailing blank inside the quotes stays, so it can join the next text.
    EXPECT_EQ(texts.GetRaw("WelcomeWndDesc1"), "Welcome to the ");
    EXPECT_EQ(texts.GetRaw("Blank"), "trimmed");
    EXPECT_EQ(texts.GetRaw("Missing"), "");
    // Selecting a language the file lacks fails and keeps 409 selected.
    EXPECT_FALSE(texts.SelectLanguage("411"));
    EXPECT_EQ(texts.GetLanguage(), "409");

    // Text before any section makes the whole parse fail. It also clears what the earlier Parse
    // read, so no language or text is left on the same object.
    EXPECT_FALSE(texts.Parse("Name=no section\r\n"));
    EXPECT_TRUE(texts.GetLanguages().empty());
    EXPECT_EQ(texts.Get("Name"), "");
    // An empty file has no section and fails the same way.
    EXPECT_FALSE(texts.Parse(""));
}

TEST(InstallerTextsTest, FillsReferencesWithProjectValuesThenLanguageTexts)
{
    CInstallerTexts texts;
    ASSERT_TRUE(texts.Parse(kTwoLanguages));
    texts.SelectLanguage("409");
    struct Case
    {
        const char* text;
        const char* projectName;
        const char* filled;
    };
    // Values set with SetValue come before the language's own texts: "Demo" shadows the section's
    // "this software", while an empty value falls back to it. References inside filled texts are
    // filled in turn, as in Nested via Inner. Unknown names, lone bars, an unclosed reference and
    // an empty "||" stay as written.
    const Case kCases[] = {
        {"|WelcomeWndDesc1||ProjectName||WelcomeWndDesc2|", "Demo", "Welcome to the Demo Setup Wizard"},
        {"|WelcomeWndDesc1||ProjectName||WelcomeWndDesc2|", "", "Welcome to the this software Setup Wizard"},
        {"|Nested|", "Demo", "Demo once twice"},
        {"|Unknown| and |ProjectName|", "Demo", "|Unknown| and Demo"},
        {"a | b |ProjectName|", "Demo", "a | b Demo"},
        {"|Bars|", "Demo", "a | b || c"},
        {"open |ProjectName", "Demo", "open |ProjectName"},
        {"||", "Demo", "||"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.text);
        // The same object is reused for every case, so each case sets the project name again
        // before filling.
        texts.SetValue("ProjectName", c.projectName);
        EXPECT_EQ(texts.Fill(c.text), c.filled);
    }
    // A text that names itself stops after a few rounds instead of looping.
    const std::string loop = texts.Get("Loop");
    EXPECT_TRUE(loop.starts_with("again again"));
    EXPECT_NE(loop.find("|Loop|"), std::string::npos);

    texts.SelectLanguage("804");
    texts.SetValue("ProjectName", "演示");
    // The 804 text is filled with the value set for the project name, not with the section's own
    // ProjectName.
    EXPECT_EQ(texts.Get("CancelInstall"), "确定要取消 演示 的安装吗？");
}

TEST(InstallerTextsTest, MatchesTheInterfaceLanguageAmongTheCarriedOnes)
{
    struct Case
    {
        std::vector<std::string> codes;
        std::uint32_t user;
        int match;
        bool choose;
    };
    // MatchLanguage returns the index of an exact code first. Failing that, it takes the first
    // code whose primary language, the low ten bits, is the same: 0x809 and 0x409 both give 0x09,
    // and 0xC04 and 0x404 both give 0x04. It returns -1 when nothing matches. NeedsLanguageChoice
    // is true only when nothing matches and more than one code is carried. A code that does not
    // parse, such as "x", is passed over.
    const Case kCases[] = {
        {{"804", "409"}, 0x409, 1, false}, {{"804", "409"}, 0x804, 0, false},
        {{"804", "409"}, 0x809, 1, false}, // English (UK): the English that is carried
        {{"804", "409"}, 0x407, -1, true}, // German: none matches, the user picks
        {{"409"}, 0x407, -1, false},       // one language: nothing to pick
        {{"404", "804"}, 0x804, 1, false}, // exact before primary
        {{"404", "804"}, 0xC04, 0, false}, // Chinese (Hong Kong): the first Chinese
        {{"40C", "409"}, 0x40C, 0, false}, // upper-case hexadecimal
        {{"x", "409"}, 0x409, 1, false},   {{}, 0x409, -1, false},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(MatchLanguage(c.codes, c.user), c.match);
        EXPECT_EQ(NeedsLanguageChoice(c.codes, c.user), c.choose);
    }
    // LanguageCode writes lower-case hexadecimal without leading zeros, so 0x40C gives "40c" even
    // though "40C" parses to the same id.
    EXPECT_EQ(LanguageCode(0x804), "804");
    EXPECT_EQ(LanguageCode(0x40C), "40c");
}

TEST(InstallerTextsTest, ParsesHexadecimalLanguageCodesOnly)
{
    struct Case
    {
        const char* code;
        bool parsed;
        std::uint32_t id;
    };
    // ParseLanguageId reads the whole text as hexadecimal of either case, allowing leading zeros.
    // It refuses empty text, blanks, signs and trailing characters. "123456789" is nine hex
    // digits, 0x123456789, which is above 0xFFFFFFFF.
    const Case kCases[] = {
        {"804", true, 0x804}, {"40C", true, 0x40C},    {"40c", true, 0x40C}, {"0409", true, 0x409},
        {"", false, 0},       {"x", false, 0},         {"40 9", false, 0},   {"-409", false, 0},
        {"409x", false, 0},   {"123456789", false, 0}, // past 32 bits
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.code);
        // The id is compared only when parsing succeeds; a failed parse may leave it in any state.
        std::uint32_t id = 0;
        EXPECT_EQ(ParseLanguageId(c.code, id), c.parsed);
        if (c.parsed) {
            EXPECT_EQ(id, c.id);
        }
    }
}

TEST(InstallerTextsTest, FormatsInsertsAndLineBreaks)
{
    CInstallerTexts texts;
    // In these texts, [n] is a line break and [1], [2], [3] take the inserts by position. Wide
    // shows that only marks numbered by a given insert are replaced: [10], [0] and [x] stay as
    // written.
    ASSERT_TRUE(texts.Parse("[409]\r\n"
                            "Two=The file [1] cannot be written: [2]\r\n"
                            "Lines=|ProjectName| failed:[n][1]\r\n"
                            "Wide=[10] [0] [x] [3]\r\n"));
    texts.SetValue("ProjectName", "Demo");
    struct Case
    {
        const char* name;
        std::vector<std::string> inserts;
        const char* formatted;
    };
    // Inserts are placed in one pass, so a "[2]" inside the first insert is not replaced by the
    // second. A mark with no insert stays as it is. A missing text name yields the name, then a
    // colon and the inserts joined by ", ", or the bare name when there are no inserts.
    const Case kCases[] = {
        {"Two", {"C:\\a.txt", "denied"}, "The file C:\\a.txt cannot be written: denied"},
        // An insert that holds an insert mark stays as it is.
        {"Two", {"C:\\[2].txt", "denied"}, "The file C:\\[2].txt cannot be written: denied"},
        {"Two", {"only one"}, "The file only one cannot be written: [2]"},
        {"Lines", {"x"}, "Demo failed:\nx"},
        {"Wide", {"a", "b", "c"}, "[10] [0] [x] c"},
        // A missing text still says what happened.
        {"Missing", {"C:\\a.txt", "denied"}, "Missing: C:\\a.txt, denied"},
        {"Missing", {}, "Missing"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.formatted);
        std::string formatted;
        // Format takes its inserts as a braced list, so the switch passes exactly as many as the
        // case holds, up to three.
        switch (c.inserts.size()) {
        case 0:
            formatted = texts.Format(c.name);
            break;
        case 1:
            formatted = texts.Format(c.name, {c.inserts[0]});
            break;
        case 2:
            formatted = texts.Format(c.name, {c.inserts[0], c.inserts[1]});
            break;
        default:
            formatted = texts.Format(c.name, {c.inserts[0], c.inserts[1], c.inserts[2]});
        }
        EXPECT_EQ(formatted, c.formatted);
    }
}

// A package built with older texts gets the texts it lacks from the built-in ones, of its own
// language where there are some, else of the built-in selected language; its own texts stay.
TEST(InstallerTextsTest, AddsMissingTextsFromAnotherSet)
{
    CInstallerTexts package;
    // The package carries 804 and 40c, and neither has "New". The built-in set has 409 and 804 but
    // no 40c, and 409 is selected before AddMissing.
    ASSERT_TRUE(package.Parse("[804]\r\nOld=旧的\r\nShared=包的\r\n[40c]\r\nOld=ancien\r\n"));
    CInstallerTexts builtIn;
    ASSERT_TRUE(builtIn.Parse("[409]\r\nNew=new\r\nShared=built in\r\n[804]\r\nNew=新的\r\nShared=内置\r\n"));
    builtIn.SelectLanguage("409");
    package.AddMissing(builtIn);
    // AddMissing adds texts only to the package's own languages; it adds no language.
    EXPECT_EQ(package.GetLanguages(), (std::vector<std::string>{"804", "40c"}));
    EXPECT_EQ(package.Get("Old"), "旧的");
    // 804's missing text comes from the built-in 804, while the package's own "Shared" is kept
    // over the built-in one.
    EXPECT_EQ(package.Get("New"), "新的");
    EXPECT_EQ(package.Get("Shared"), "包的");
    ASSERT_TRUE(package.SelectLanguage("40c"));
    EXPECT_EQ(package.Get("Old"), "ancien");
    // 40c has no built-in section, so its missing text comes from the built-in selected language,
    // 409.
    EXPECT_EQ(package.Get("New"), "new");
}

// Every installer language file the program carries names the same texts, so no page of the
// wizard is blank in one language.
TEST(InstallerTextsTest, TheProgramsLanguageFilesAreComplete)
{
    const std::string folder = std::string(QB_SOURCE_DIR) + "data/Config/";
    CInstallerTexts english;
    ASSERT_TRUE(english.Parse(test::ReadFile(folder + "Installer-409.ini")));
    std::set<std::string> names;
    {
        // The names are read from the English file's text itself, taking what comes before each
        // equals sign on every line. Section headers and blank lines therefore add no name.
        const std::string text = test::ReadFile(folder + "Installer-409.ini");
        std::size_t at = 0;
        while (at < text.size()) {
            std::size_t end = text.find('\n', at);
            std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (const std::size_t equals = line.find('='); equals != std::string::npos)
                names.insert(line.substr(0, equals));
            at = end == std::string::npos ? text.size() : end + 1;
        }
    }
    // This guards against a read that found almost no names, which would let every other file pass
    // trivially.
    ASSERT_GT(names.size(), 50u);
    // Each other language file must parse, hold a section of its own code, and give non-empty raw
    // text for every name the English file has.
    for (const char* code : {"804", "404", "407", "40c", "411"}) {
        SCOPED_TRACE(code);
        CInstallerTexts texts;
        ASSERT_TRUE(texts.Parse(test::ReadFile(folder + "Installer-" + code + ".ini")));
        EXPECT_TRUE(texts.SelectLanguage(code));
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            EXPECT_FALSE(texts.GetRaw(name).empty());
        }
    }
}

} // namespace
} // namespace qb

// The program folder's text files: interface texts, installer texts and optional components.
#include "common/PublicFunctions.h"
#include "common/TextCase.h"
#include "common/Utf16TextFile.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "support/TestSupport.h"
#include "texts/ResourceKeys.h"
#include "texts/TextResources.h"
#include "xml/ComList.h"
#include "xml/LanguageList.h"
#include "xml/TextReplace.h"
#include "xml/XmlFile.h"
#include "xml/XsNode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace qb {
namespace {

// ConfigPath appends "Config/" directly to this value, so it has to end with a path separator.
const std::string kProgramDir = QB_TEST_PROGRAM_DIR;

// A language file under Config, its locale, and the Dialog/Font text that file must give.
struct LanguageFileCase
{
    std::uint32_t locale;
    const char* file;
    const char* font;
};

const LanguageFileCase kLanguageFiles[] = {
    {0x804, "Chinese-Simplified.xml", "Noto Sans CJK SC"},
    {0x404, "Chinese-Traditional.xml", "Noto Sans CJK TC"},
    {0x409, "English.xml", "DejaVu Sans"},
};

std::string ConfigPath(const std::string& name)
{
    return kProgramDir + "Config/" + name;
}

bool FileExists(const std::string& path)
{
    // The error_code overload turns a missing or unreadable path into false instead of throwing.
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

// The key to pass to GetResourceText, which puts the "F" of FunctionPanel keys in front itself.
std::string LookupKey(const ResourceKey& entry)
{
    // FunctionPanel keys are listed with their leading "F", so "F2401" is looked up as "2401".
    std::string key = entry.key;
    return entry.section == ResourceSection::FunctionPanel ? key.substr(1) : key;
}

std::string Describe(const ResourceKey& entry)
{
    return std::string(GetSectionName(entry.section)) + "/" + entry.key;
}

std::vector<ResourceKey> KnownKeys()
{
    size_t count = 0;
    // The table comes back as a pointer and a count, and is copied into a vector so it can be used
    // in range-for loops.
    const ResourceKey* keys = GetKnownResourceKeys(count);
    return std::vector<ResourceKey>(keys, keys + count);
}

// A language file read the way the program reads it, but kept as a tree of its own.
XSNode ParseLanguageFile(const std::string& path)
{
    // A read failure is reported but the test goes on with an empty tree. Everything before
    // "<Resources>" is dropped and CRLF pairs are removed before parsing. If there is no
    // "<Resources>", root stays empty and the name check fails.
    std::string text;
    EXPECT_TRUE(ReadUtf16TextFile(path, text)) << path;
    XSNode root;
    size_t start = text.find("<Resources>");
    if (start != std::string::npos)
        Parse(root, ReplaceAll(std::string_view(text).substr(start), "\r\n", ""));
    return root;
}

std::string StripQuotes(const std::string& value)
{
    // One pair of surrounding quotes is removed, so a value written as "" counts as empty. A lone
    // '"' is left as it is.
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// One installer text file: its section header lines and its name=value lines, in order.
struct InstallerTexts
{
    std::vector<std::string> sections;
    std::vector<std::pair<std::string, std::string>> values;
};

InstallerTexts ReadInstallerTexts(const std::string& bytes)
{
    InstallerTexts texts;
    // Empty lines and lines starting with ';' are skipped, and '[' lines are section headers.
    // Other lines are split at the first '=': "a=b=c" gives ("a", "b=c"), and a line with no '='
    // becomes a name with an empty value.
    for (const std::string& line : SplitLines(bytes)) {
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            texts.sections.push_back(line);
            continue;
        }
        size_t eq = line.find('=');
        texts.values.emplace_back(line.substr(0, eq), eq == std::string::npos ? "" : line.substr(eq + 1));
    }
    return texts;
}

std::string FileNameOf(const std::string& windowsPath)
{
    // Both separators are accepted, so "[InstallDir]\x.dll" gives "x.dll". A name with no
    // separator is returned whole.
    size_t cut = windowsPath.find_last_of("\\/");
    return cut == std::string::npos ? windowsPath : windowsPath.substr(cut + 1);
}

bool StartsWithFolderToken(const std::string& path)
{
    // A path matches only if it equals a token or continues with a backslash, so "[Startup]x" does
    // not match. The loop expects the tokens from sfProgramFiles to sfStartup to have consecutive
    // values.
    for (int i = sfProgramFiles; i <= sfStartup; ++i) {
        std::string token = SpecialFolderToken(i);
        if (path == token || path.starts_with(token + "\\"))
            return true;
    }
    return false;
}

class LanguageFiles : public ::testing::Test
{
protected:
    void SetUp() override { test::UseProgramFolder(); }
    // Texts are unloaded after each test so that one test's language does not carry over to the
    // next.
    void TearDown() override { UnloadTextResources(); }
};

// Keys are compared upper-cased within their section, so keys that differ only in case count as
// duplicates. Each template task ID needs a "F" + ID entry. Unused template slots return "" and
// are skipped.
TEST_F(LanguageFiles, KeyTableNamesEachKeyOnce)
{
    std::set<std::string> seen;
    for (const ResourceKey& entry : KnownKeys()) {
        SCOPED_TRACE(Describe(entry));
        EXPECT_TRUE(
            seen.insert(std::string(GetSectionName(entry.section)) + "/" + UpperCase(entry.key)).second)
            << "listed twice";
        if (entry.section == ResourceSection::FunctionPanel) {
            EXPECT_EQ(entry.key[0], 'F');
        }
    }
    // Every task of the default template has a display name.
    for (int index = 0; index < kDefaultTaskCount; ++index) {
        std::string id = DefaultTaskID(index);
        if (!id.empty()) {
            EXPECT_TRUE(seen.count("FunctionPanel/F" + id)) << id;
        }
    }
}

// Missing keys are gathered into one string, so a single failure lists all of them.
TEST_F(LanguageFiles, EveryLanguageHasATextForEveryKnownKey)
{
    for (const LanguageFileCase& c : kLanguageFiles) {
        SCOPED_TRACE(c.file);
        std::string error;
        ASSERT_TRUE(LoadLanguageFile(ConfigPath(c.file), &error)) << error;
        std::string missing;
        for (const ResourceKey& entry : KnownKeys())
            if (GetResourceText(entry.section, LookupKey(entry)).empty())
                missing += " " + Describe(entry);
        EXPECT_EQ(missing, "") << "keys without a text";
        EXPECT_EQ(GetResourceText(ResourceSection::Dialog, "Font"), c.font);
    }
}

// The known keys are grouped by section and upper-cased. Each file must have a Resources root with
// five distinct known sections, whose keys are known, unique regardless of case, and have no
// children.
TEST_F(LanguageFiles, FilesHoldFiveSectionsOfKnownKeysOnly)
{
    std::map<std::string, std::set<std::string>> known; // section -> upper-cased keys
    for (const ResourceKey& entry : KnownKeys())
        known[GetSectionName(entry.section)].insert(UpperCase(entry.key));

    for (const LanguageFileCase& c : kLanguageFiles) {
        SCOPED_TRACE(c.file);
        XSNode root = ParseLanguageFile(ConfigPath(c.file));
        EXPECT_EQ(root.Name, "Resources");
        std::set<std::string> sections;
        std::string problems;
        for (size_t s = 0; s < GetChildCount(root); ++s) {
            const XSNode* section = GetChild(root, s);
            // An unknown or repeated section is reported and skipped, so its keys are not checked
            // a second time.
            if (!known.count(section->Name) || !sections.insert(section->Name).second) {
                problems += " stray-section:" + section->Name;
                continue;
            }
            std::set<std::string> keys;
            for (size_t k = 0; k < GetChildCount(*section); ++k) {
                const XSNode* key = GetChild(*section, k);
                std::string where = section->Name + "/" + key->Name;
                if (!known[section->Name].count(UpperCase(key->Name)))
                    problems += " unknown:" + where;
                if (!keys.insert(UpperCase(key->Name)).second)
                    problems += " twice:" + where;
                if (GetChildCount(*key) != 0)
                    problems += " nested:" + where;
            }
        }
        EXPECT_EQ(sections.size(), 5u);
        EXPECT_EQ(problems, "");
    }
}

TEST_F(LanguageFiles, TextsUseOnlyTheCharacterReferencesTheReaderDecodes)
{
    // Only these seven references count; any other '&' fails, for example "&nbsp;". The index file
    // Resource.xml is checked as well.
    const char* const references[] = {"&gt;", "&#39;", "&#34;", "&lt;", "&#92;", "&#37;", "&amp;"};
    for (const char* name :
         {"Resource.xml", "Chinese-Simplified.xml", "Chinese-Traditional.xml", "English.xml"}) {
        SCOPED_TRACE(name);
        std::string text;
        ASSERT_TRUE(ReadUtf16TextFile(ConfigPath(name), text));
        for (size_t at = text.find('&'); at != std::string::npos; at = text.find('&', at + 1)) {
            bool known = false;
            for (const char* reference : references)
                known = known || text.compare(at, std::string_view(reference).size(), reference) == 0;
            EXPECT_TRUE(known) << "bare & before: " << text.substr(at, 12);
        }
    }
}

// Each language's texts must fit their use: messages need a "[1]" slot for the value, filter
// descriptions must not contain '|', and the paired texts that code compares must differ.
TEST_F(LanguageFiles, TextsFitHowTheProgramUsesThem)
{
    using enum ResourceSection;
    for (const LanguageFileCase& c : kLanguageFiles) {
        SCOPED_TRACE(c.file);
        ASSERT_TRUE(LoadLanguageFile(ConfigPath(c.file)));
        // Messages that get a value put in.
        for (const char* key :
             {"DeleteFolderPrompt", "ProjectSaveMessage", "ReadFileErrorDesc1", "WritePackageError",
              "DiskSizeError", "InvalidSourceName", "SourceKindError", "SourceFolderError", "FolderLoopError",
              "ProjectNameError", "SaveTempProjectError"})
            EXPECT_NE(GetResourceText(Message, key).find("[1]"), std::string::npos) << key;
        // Filter descriptions: a "|" would shift the description/pattern pairs.
        for (const char* key : {"InstallProjectFile", "BitmapFile", "ExecuteFile", "IconFile", "HtmlFile"})
            EXPECT_EQ(GetResourceText(Dialog, key).find('|'), std::string::npos) << key;
        // The yes/no columns are read back by comparing with the yes text, and the progress
        // window's button starts the installer when its caption is the run text.
        EXPECT_NE(GetResourceText(Message, "TrueDesc"), GetResourceText(Message, "FalseDesc"));
        EXPECT_NE(GetResourceText(Message, "CancelBuild"), GetResourceText(Message, "RunAppButtonDesc"));
    }
}

// Loading by locale goes through the Resource.xml index. Locales with no file of their own in
// kLanguageFiles must still load and give the listed font.
TEST_F(LanguageFiles, IndexNamesAFileForEachLocale)
{
    struct Case
    {
        std::uint32_t locale;
        const char* font;
    };
    const Case cases[] = {
        {0x804, "Noto Sans CJK SC"}, {0x404, "Noto Sans CJK TC"}, {0x409, "DejaVu Sans"},
        {0xC04, "Noto Sans CJK TC"}, {0x809, "DejaVu Sans"},      {0x407, "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.locale);
        std::string error;
        ASSERT_TRUE(LoadTextResourcesFor(kProgramDir, c.locale, &error)) << error;
        EXPECT_EQ(GetResourceText(ResourceSection::Dialog, "Font"), c.font);
    }

    XSNode index = ParseLanguageFile(ConfigPath("Resource.xml"));
    EXPECT_GE(GetChildCount(index), 3u);
    for (size_t i = 0; i < GetChildCount(index); ++i) {
        const XSNode* entry = GetChild(index, i);
        EXPECT_TRUE(FileExists(ConfigPath(entry->Text))) << entry->Name << " -> " << entry->Text;
        // The name must be 'L' followed by lower case, so "L804" passes, while "l804" and "LC04"
        // fail.
        EXPECT_EQ(entry->Name, LowerCase(entry->Name).replace(0, 1, "L"))
            << "hexadecimal digits in lower case";
    }
}

// Each installer language must have a caption "L" + code in every interface file and a text file
// of its own. The file must have no BOM, end in a newline, and hold one [code] section of unique,
// non-empty values covering every default variable.
TEST_F(LanguageFiles, InstallerLanguagesHaveCaptionsAndCompleteTexts)
{
    CLanguageList languages;
    ASSERT_TRUE(languages.Load());
    std::set<std::string> codes;
    for (size_t i = 0; i < languages.GetCount(); ++i)
        codes.insert(languages.GetCode(i));
    for (const char* code : {"804", "404", "409"})
        EXPECT_TRUE(codes.count(code)) << code;

    size_t variableCount = 0;
    const char* const* variables = DefaultVariableNames(variableCount);
    std::vector<std::string> referenceKeys; // the names of the first file, which all must share
    for (size_t i = 0; i < languages.GetCount(); ++i) {
        std::string code = languages.GetCode(i);
        SCOPED_TRACE("language " + code);
        for (const LanguageFileCase& c : kLanguageFiles) {
            ASSERT_TRUE(LoadLanguageFile(ConfigPath(c.file)));
            EXPECT_NE(GetResourceText(ResourceSection::Dialog, "L" + code), "") << "no caption in " << c.file;
        }

        std::string path = languages.GetFilePath(i);
        ASSERT_TRUE(FileExists(path)) << path;
        std::string bytes = test::ReadFile(path);
        // The build joins these files byte by byte, so each must be one section ending in a line break.
        EXPECT_FALSE(bytes.starts_with("\xEF\xBB\xBF")) << "byte-order mark";
        EXPECT_TRUE(bytes.ends_with("\n"));
        InstallerTexts texts = ReadInstallerTexts(bytes);
        EXPECT_EQ(texts.sections, std::vector<std::string>{"[" + code + "]"});

        std::map<std::string, std::string> values;
        std::vector<std::string> keys;
        for (const auto& [name, value] : texts.values) {
            EXPECT_TRUE(values.emplace(name, value).second) << name << " twice";
            EXPECT_NE(StripQuotes(value), "") << name;
            keys.push_back(name);
        }
        for (size_t v = 0; v < variableCount; ++v)
            if (variables[v]) {
                EXPECT_TRUE(values.count(variables[v])) << variables[v];
            }
        // Every |Name| reference names a text of the same file.
        for (const auto& [name, value] : values) {
            // '|' characters are taken in pairs: "|A||B|" checks A and then B. An unpaired '|'
            // stops the test, because the reference would have no end.
            size_t open = value.find('|');
            while (open != std::string::npos) {
                size_t close = value.find('|', open + 1);
                ASSERT_NE(close, std::string::npos) << name << ": unpaired |";
                EXPECT_TRUE(values.count(value.substr(open + 1, close - open - 1))) << name << ": " << value;
                open = value.find('|', close + 1);
            }
        }
        // The first language's names, in order, become the reference, and every later language
        // must repeat them exactly.
        if (referenceKeys.empty())
            referenceKeys = keys;
        else
            EXPECT_EQ(keys, referenceKeys) << "differs from language " << languages.GetCode(0);
    }
}

// Each component's description must load as three groups in the order dir, file, registry. Folders
// must start with a folder token, files must lie in a listed folder or directly in a token, and
// payloads in Com/Data must exist and must not be shared between components.
TEST_F(LanguageFiles, ComponentsDescribeFilesThatComeWithTheProgram)
{
    CComList components;
    ASSERT_TRUE(components.Load());
    ASSERT_GE(components.GetCount(), 2u);

    std::set<std::string> names;
    std::set<std::string> payloads; // one Data folder serves every component
    for (size_t i = 0; i < components.GetCount(); ++i) {
        std::string name = components.GetName(i);
        SCOPED_TRACE(name);
        EXPECT_NE(name, "");
        EXPECT_TRUE(names.insert(name).second) << "listed twice";

        std::string path = components.GetFilePath(i);
        CXMLFile description;
        ASSERT_TRUE(description.Load(path, xnDirList, xnRegistryList)) << path;
        ASSERT_EQ(description.GetNodeCount(), 3u);
        const std::uint8_t groups[] = {xnDirList, xnFileList, xnRegistryList};
        for (size_t n = 0; n < 3; ++n)
            EXPECT_EQ(description.GetNode(n)->GetType(), groups[n]);

        std::string comFolder = kProgramDir + "Com/";
        std::set<std::string> folders;
        const CXMLNode* dirs = description.GetNode(0);
        for (size_t f = 0; f < dirs->GetFieldCount(); ++f) {
            const std::string& folder = dirs->GetField(f)->GetValue();
            EXPECT_EQ(dirs->GetField(f)->GetType(), xfDir);
            EXPECT_TRUE(StartsWithFolderToken(folder)) << folder;
            folders.insert(folder);
        }
        const CXMLNode* files = description.GetNode(1);
        EXPECT_GT(files->GetFieldCount(), 0u);
        for (size_t f = 0; f < files->GetFieldCount(); ++f) {
            std::string target = files->GetField(f)->GetValue();
            EXPECT_EQ(files->GetField(f)->GetType(), xfFile);
            // A trailing '*' is removed before the checks, so "x.dll*" is checked as "x.dll".
            if (target.ends_with("*"))
                target.pop_back();
            EXPECT_TRUE(StartsWithFolderToken(target)) << target;
            // The parent is the text before the last backslash. "[InstallDir]\sub\x.dll" needs
            // "[InstallDir]\sub" in the folder list, while a file placed directly in a token's
            // folder passes as a bare token.
            std::string parent = target.substr(0, target.rfind('\\'));
            bool bareToken = StartsWithFolderToken(parent) && parent.find('\\') == std::string::npos;
            EXPECT_TRUE(folders.count(parent) || bareToken)
                << target << ": its folder is not in the folder list";
            std::string payload = FileNameOf(target);
            EXPECT_TRUE(FileExists(comFolder + "Data/" + payload)) << payload;
            // Names are upper-cased, so two components cannot share a payload whose names differ
            // only in case.
            EXPECT_TRUE(payloads.insert(UpperCase(payload)).second) << payload << " is used twice";
        }
        const CXMLNode* registry = description.GetNode(2);
        for (size_t f = 0; f < registry->GetFieldCount(); ++f) {
            const std::string& file = registry->GetField(f)->GetValue();
            EXPECT_EQ(registry->GetField(f)->GetType(), xfRegistry);
            // Registry entries are checked by file name only, in the Com folder itself rather than
            // in Data.
            EXPECT_TRUE(FileExists(comFolder + FileNameOf(file))) << file;
        }
    }
}

} // namespace
} // namespace qb

// Package preparation: bound-folder scans, names, filter and no-compress lists, components and side files.
#include "package/build/PackagePreparation.h"
#include "package/WindowsNames.h"

#include "package/PackageLayout.h"
#include "package/build/BuildTexts.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"
#include "support/PackageFixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>

namespace qb {
namespace {

using test::AddListValue;
using test::BindFolder;
using test::BuildFixture;
using test::SetProjectValue;
using test::WriteFile;
using test::WriteUtf16File;

// Joins count copies of text; the name tests use it to reach exact UTF-16 lengths.
std::string Repeat(const std::string& text, int count)
{
    std::string out;
    for (int i = 0; i < count; ++i)
        out += text;
    return out;
}

// Holds plain copies of a BuildLists' folders and of each entry's source, target and flag, so that
// one gather's result can be kept and compared with a later one.
struct Lists
{
    std::vector<std::string> folders, sources, targets, flags;
};

std::vector<std::string> SourcesOf(const BuildLists& lists)
{
    std::vector<std::string> sources;
    for (const BuildEntry& entry : lists.files)
        sources.push_back(entry.source);
    return sources;
}

std::vector<std::string> TargetsOf(const BuildLists& lists)
{
    std::vector<std::string> targets;
    for (const BuildEntry& entry : lists.files)
        targets.push_back(entry.target);
    return targets;
}

std::vector<std::string> FlagsOf(const BuildLists& lists)
{
    std::vector<std::string> flags;
    for (const BuildEntry& entry : lists.files)
        flags.push_back(entry.flag);
    return flags;
}

Lists ListsOf(const BuildLists& lists)
{
    return {lists.folders, SourcesOf(lists), TargetsOf(lists), FlagsOf(lists)};
}

class PackagePreparationTest : public ::testing::Test
{
protected:
    // Only the project folder and, when given, the uninstaller path are set; every other
    // SourceFolders member keeps its default.
    SourceFolders Folders(const std::string& uninstaller = {})
    {
        SourceFolders folders;
        folders.projectFolder = f.dir.File("project");
        folders.uninstallerPath = uninstaller;
        return folders;
    }

    // Gathers the fixture project's bound folders into the member lists. Tests call this
    // repeatedly and expect each call to leave only its own result in lists.
    GatherResult Gather(std::string* error = nullptr)
    {
        return GatherBoundFolders(f.project, lists, Folders(), error);
    }

    std::vector<std::string> Sources() const { return SourcesOf(lists); }
    std::vector<std::string> Targets() const { return TargetsOf(lists); }
    std::vector<std::string> Flags() const { return FlagsOf(lists); }

    BuildFixture f;
    BuildLists lists; // of the preparation under test
};

// Within each folder, entries sort by their name bytes and are walked depth first. "B.txt" (0x42)
// comes before "a" (0x61), and folder "a" with its contents comes before "a b" because "a" is a
// prefix of "a b". Target parts are joined with backslashes under the bound root.
TEST_F(PackagePreparationTest, ScansInByteOrderWithBackslashTargets)
{
    f.WritePayload("b.txt", "b");
    f.WritePayload("B.txt", "B");
    f.WritePayload("a/z.txt", "z");
    f.WritePayload("a/deep/x.bin", "x");
    f.WritePayload("a b/c.txt", "c");
    // An empty folder still appears in the folder list, though it adds no file.
    std::filesystem::create_directories(f.PayloadPath("empty"));
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    EXPECT_EQ(lists.folders,
              (std::vector<std::string>{"[InstallDir]", "[InstallDir]\\a", "[InstallDir]\\a\\deep",
                                        "[InstallDir]\\a b", "[InstallDir]\\empty"}));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"[InstallDir]\\B.txt", "[InstallDir]\\a\\deep\\x.bin",
                                                   "[InstallDir]\\a\\z.txt", "[InstallDir]\\a b\\c.txt",
                                                   "[InstallDir]\\b.txt"}));
    EXPECT_EQ(Sources()[1], f.PayloadPath("a/deep/x.bin"));
    // With no filter or no-compress entries, every file gets flag "A".
    EXPECT_EQ(Flags(), std::vector<std::string>(5, "A"));
}

// Spellings with trailing slashes, a "./" prefix or an absolute path must all reproduce the first
// gather's folders, targets and flags.
TEST_F(PackagePreparationTest, SourceSpellingsGiveTheSameLists)
{
    f.WritePayload("sub/one.txt", "1");
    f.WritePayload("two.txt", "2");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    Lists expected = ListsOf(lists);
    for (const std::string& source : {std::string("payload/"), std::string("payload//"),
                                      std::string("./payload"), f.payload, f.payload + "/"}) {
        SCOPED_TRACE(source);
        BindFolder(f.project, "[InstallDir]", source);
        ASSERT_EQ(Gather(), GatherResult::Gathered);
        Lists got = ListsOf(lists);
        EXPECT_EQ(got.folders, expected.folders);
        EXPECT_EQ(got.targets, expected.targets);
        EXPECT_EQ(got.flags, expected.flags);
        // Sources may be spelled differently, so they are compared by the file they reach, not by
        // text.
        for (size_t i = 0; i < got.sources.size(); ++i)
            EXPECT_TRUE(std::filesystem::equivalent(got.sources[i], expected.sources[i])) << got.sources[i];
    }
}

TEST_F(PackagePreparationTest, FilterAndNoCompressListsMatchWholeNamesWithoutCase)
{
    for (const char* name : {"keep.txt", "drop.txt", "raw.bin", "raw.bi", "sub/drop.txt", "dro"})
        f.WritePayload(name, name);
    // This entry differs from the file in case and in the spelling of its root, yet it still
    // leaves out drop.txt. The second entry names no file at all.
    AddListValue(f.project, kTaskFileFilter, "[installdir]\\DROP.TXT");
    AddListValue(f.project, kTaskFileFilter, "[InstallDir]\\dropped-never-there");
    AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\raw.bin");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    // filterNames holds every filter entry upper-cased and joined with CRLF, whether or not the
    // entry matched a file.
    EXPECT_EQ(lists.filterNames, "[INSTALLDIR]\\DROP.TXT\r\n[INSTALLDIR]\\DROPPED-NEVER-THERE");
    // Beyond ASCII, letter case is ignored as Windows ignores it.
    std::filesystem::remove_all(f.payload);
    for (const char* name : {"\u00E4.txt", "\u03C3\u03C6.bin", "\u00FC.txt"})
        f.WritePayload(name, name);
    // List entries add up across gathers, so the earlier ASCII entries stay in force for the
    // gathers below.
    AddListValue(f.project, kTaskFileFilter, "[InstallDir]\\\u00C4.TXT");
    AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\\u03A3\u03A6.BIN");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    // The upper-case entry leaves out the first non-ASCII .txt file, and the lower-case Greek .bin
    // file gets flag "N". The two files left sort by UTF-8 bytes, 0xC3 before 0xCF.
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"[InstallDir]\\\u00FC.txt", "[InstallDir]\\\u03C3\u03C6.bin"}));
    EXPECT_EQ(Flags(), (std::vector<std::string>{"A", "N"}));
    std::filesystem::remove_all(f.payload);
    // The first payload is written again under the same entries. drop.txt at the top is left out,
    // but sub/drop.txt, "dro" and "raw.bi" match no entry as a whole and stay. Only raw.bin is
    // flagged "N".
    for (const char* name : {"keep.txt", "drop.txt", "raw.bin", "raw.bi", "sub/drop.txt", "dro"})
        f.WritePayload(name, name);
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    EXPECT_EQ(Targets(),
              (std::vector<std::string>{"[InstallDir]\\dro", "[InstallDir]\\keep.txt", "[InstallDir]\\raw.bi",
                                        "[InstallDir]\\raw.bin", "[InstallDir]\\sub\\drop.txt"}));
    EXPECT_EQ(Flags(), (std::vector<std::string>{"A", "A", "A", "N", "A"}))
        << "a name that is only the start of a listed name is neither left out nor stored";
}

// A name must not be empty, "." or "..". It must hold no control character and none of : * ? " < >
// | \, must not end in a dot or space, must be valid UTF-8, and must not be a reserved device
// name. "con.txt.bak", "nul.txt" and "aux .txt" show that any extension, or spaces before it,
// keeps a name reserved, while "COM0" is allowed.
TEST_F(PackagePreparationTest, WindowsFileNames)
{
    struct Case
    {
        std::string name;
        bool ok;
    };
    // Length is counted in UTF-16 units. 255 three-byte UTF-8 characters are 255 units and pass. A
    // four-byte character takes two units, so 127 of them plus "x" make 255, while 128 make 256
    // and fail.
    const Case kCases[] = {
        {"readme.txt", true},
        {".hidden", true},
        {"a b", true},
        {"\xE4\xB8\xAD.txt", true},
        {"con.txt.bak", false},
        {"COM0", true},
        {"", false},
        {".", false},
        {"..", false},
        {"a:b", false},
        {"a*b", false},
        {"a?b", false},
        {"a\"b", false},
        {"a<b", false},
        {"a>b", false},
        {"a|b", false},
        {"a\\b", false},
        {"tab\tname", false},
        {"trail.", false},
        {"trail ", false},
        {"CON", false},
        {"nul.txt", false},
        {"Com1", false},
        {"lpt9.log", false},
        {"aux .txt", false},
        {"bad\xFF", false},
        // At most 255 UTF-16 units: a character beyond the Basic Multilingual Plane takes two.
        {std::string(255, 'n'), true},
        {std::string(256, 'n'), false},
        {Repeat("\xE4\xB8\xAD", 255), true},
        {Repeat("\xE4\xB8\xAD", 256), false},
        {Repeat("\U0001F600", 127) + "x", true},
        {Repeat("\U0001F600", 128), false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsWindowsFileName(c.name), c.ok) << c.name;
}

// Each case starts from an empty payload bound to [InstallDir] and adds one unusable item. The
// gather must fail with a message holding the item's relative path or a phrase for its kind.
TEST_F(PackagePreparationTest, UnusableSourcesFailNamingThePath)
{
    struct Case
    {
        const char* name;
        std::function<void(BuildFixture&)> make;
        const char* expect;
    };
    const Case kCases[] = {
        {"name with a colon", [](BuildFixture& b) { b.WritePayload("sub/a:b.txt", ""); }, "sub/a:b.txt"},
        {"folder with a final dot",
         [](BuildFixture& b) { std::filesystem::create_directories(b.PayloadPath("dir.")); }, "dir."},
        {"control character", [](BuildFixture& b) { b.WritePayload("a\x01.txt", ""); }, "a\x01.txt"},
        {"pipe", [](BuildFixture& b) { ::mkfifo(b.PayloadPath("pipe").c_str(), 0600); }, "neither a file"},
        {"link loop",
         [](BuildFixture& b) {
             std::filesystem::create_directories(b.PayloadPath("loop"));
             // The link points back to its parent folder, so following links would revisit loop/up
             // without end; the walk has to report this instead.
             std::filesystem::create_directory_symlink("..", b.PayloadPath("loop/up"));
         },
         "leads back"},
        {"missing source folder",
         [](BuildFixture& b) { BindFolder(b.project, "[InstallDir]", "no-such-folder"); }, "no-such-folder"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(f.payload);
        std::filesystem::create_directories(f.payload);
        BindFolder(f.project, "[InstallDir]", "payload");
        c.make(f);
        std::string error;
        EXPECT_EQ(Gather(&error), GatherResult::Failed);
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
    }
}

// An empty source binds nothing, so the result is NoBoundFolder. After a binding with a real
// source is added, the folder list holds only that binding's root, so the empty binding adds no
// folder.
TEST_F(PackagePreparationTest, WithoutSourcesThereIsNoBoundFolder)
{
    BindFolder(f.project, "[InstallDir]", "");
    EXPECT_EQ(Gather(), GatherResult::NoBoundFolder);
    BindFolder(f.project, "[Windows Directory]\\Fonts", "payload");
    EXPECT_EQ(Gather(), GatherResult::Gathered);
    EXPECT_EQ(lists.folders, std::vector<std::string>{"[Windows Directory]\\Fonts"});
}

// Side files come before bound-folder files in a fixed order: language file, the properties
// pictures and preparation program, welcome picture, licence, readme, uninstaller, and then the
// uninstall extension program.
TEST_F(PackagePreparationTest, SideFilesComeFirstInTheirOrder)
{
    f.WritePayload("app.exe", "app");
    for (const char* name :
         {"ad.bmp", "top.bmp", "prep.exe", "welcome.bmp", "licence.mht", "readme.html", "unx.exe"})
        WriteFile(f.dir.File("project/" + std::string(name)), name);
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftAdPicture, "ad.bmp");
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftTopFramePicture, "top.bmp");
    SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftProvideForInstall, "prep.exe");
    SetProjectValue(f.project, kTaskWelcome, stShowBitmap, ftFile, "welcome.bmp");
    SetProjectValue(f.project, kTaskLicence, stShowSoftDoc, ftFile, "licence.mht");
    SetProjectValue(f.project, kTaskReadme, stShowReadme, ftFile, "readme.html");
    SetProjectValue(f.project, kTaskUninstall, stGetValue, ftUnInstallEx, "unx.exe");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    std::string error;
    // PrepareSideFiles runs after the gather and puts its entries at the front of lists.
    ASSERT_TRUE(PrepareSideFiles(f.project, f.project, lists, Folders(), &error)) << error;
    EXPECT_EQ(Targets(), (std::vector<std::string>{"[TempFileDir]\\~Quillbundle-Language.ini",
                                                   "[TempFileDir]\\~Quillbundle-AdPicture.bmp",
                                                   "[TempFileDir]\\~Quillbundle-TopFramePicture.bmp",
                                                   "[TempFileDir]\\~Quillbundle-ProvideForInstall.exe",
                                                   "[TempFileDir]\\~Quillbundle-WelcomeWndPicture.bmp",
                                                   "[TempFileDir]\\~Quillbundle-SoftDoc.MHT",
                                                   "[TempFileDir]\\~Quillbundle-SoftReadme.HTM",
                                                   "[Windows Directory]\\Quil-UnInstall.exe",
                                                   "[InstallDir]\\unx.exe", "[InstallDir]\\app.exe"}));
    // Files unpacked to the temporary folder get "K", the uninstaller "U", the extension program
    // "E" and payload files "A".
    EXPECT_EQ(Flags(), (std::vector<std::string>{"K", "K", "K", "K", "K", "K", "K", "U", "E", "A"}));
    EXPECT_EQ(Sources()[1], f.dir.File("project/ad.bmp")) << "relative to the project folder";
    // When SourceFolders names no uninstaller, it is taken from the program folder.
    EXPECT_EQ(Sources()[7], f.programDir + "/Quil-UnInstall.exe");
    // Here the count of 3 equals the number of entries not flagged "K"; the next test gives 2 by
    // the same reckoning.
    EXPECT_EQ(CountPackedFiles(lists), 3u);
}

// With no picture values set, the default top-frame and welcome pictures come from the program
// folder. An uninstaller path in SourceFolders replaces the program folder's uninstaller.
TEST_F(PackagePreparationTest, DefaultSideFilesAndTheLanguageFile)
{
    f.WritePayload("app.exe", "app");
    CLanguageList& languages = f.project.GetLanguageList();
    ASSERT_EQ(languages.GetCount(), 2u);
    // Checking "409,804" still writes the language file in catalogue order, 804 first, with one
    // bracketed code per CRLF line.
    languages.CheckFromList("409,804");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    std::string error;
    std::string uninstaller = f.dir.File("other-uninstaller.exe");
    ASSERT_TRUE(PrepareSideFiles(f.project, f.project, lists, Folders(uninstaller), &error)) << error;
    EXPECT_EQ(Sources(),
              (std::vector<std::string>{f.projectPath + ".Language", f.programDir + "/TopFramePicture.bmp",
                                        f.programDir + "/WelcomeWndPicture.bmp", uninstaller,
                                        f.PayloadPath("app.exe")}));
    EXPECT_EQ(Targets()[3], "[Windows Directory]\\Quil-UnInstall.exe");
    EXPECT_EQ(test::ReadFile(f.projectPath + ".Language"), "[804]\r\n[409]\r\n") << "catalogue order";
    struct stat st
    {
    };
    ASSERT_EQ(::stat((f.projectPath + ".Language").c_str(), &st), 0);
    // The language file gets a fixed modification time of kLanguageFileTime seconds plus 11 ms,
    // whatever the time of the build.
    EXPECT_EQ(st.st_mtim.tv_sec, kLanguageFileTime);
    EXPECT_EQ(st.st_mtim.tv_nsec, 11000000);
    EXPECT_EQ(CountPackedFiles(lists), 2u);

    // Each checked language needs its Installer ini in the program's Config folder. Removing the
    // one for 409 makes preparation fail and name that file.
    std::filesystem::remove(f.programDir + "/Config/Installer-409.ini");
    EXPECT_FALSE(PrepareSideFiles(f.project, f.project, lists, Folders(), &error));
    EXPECT_NE(error.find("Installer-409.ini"), std::string::npos) << error;
}

// file is the result when the target is taken as a file, folder the result when it is taken as a
// folder. A target must start with a known root in its exact case, followed by backslash-separated
// parts that are usable Windows names. A bare root is valid only as a folder. After "[Absolute
// Directory]", the first part must be one drive letter and a colon.
TEST_F(PackagePreparationTest, UsableTargets)
{
    struct Case
    {
        const char* target;
        bool file;
        bool folder;
    };
    const Case kCases[] = {
        {"[InstallDir]\\a.txt", true, true},
        {"[InstallDir]\\sub\\a.txt", true, true},
        {"[Start Menu]\\My Programs", true, true},
        {"[InstallDir]", false, true},
        {"[InstallDir]\\..\\x", false, false},
        {"[InstallDir]\\.\\x", false, false},
        {"[InstallDir]\\a:b", false, false},
        {"[InstallDir]x", false, false},
        {"[InstallDir]\\", false, false},
        {"[InstallDir]\\a\\\\b", false, false},
        {"[InstallDir]\\aux.exe", false, false},
        {"[InstallDir]\\CON", false, false},
        {"[installdir]\\a", false, false},
        {"[Bogus]\\a", false, false},
        {"[Absolute Directory]\\D:\\Some\\app.ini", true, true},
        {"[Absolute Directory]\\D:", false, true},
        {"[Absolute Directory]\\Some\\app.ini", false, false},
        {"[Absolute Directory]\\D:\\E:", false, false},
        {"[Absolute Directory]\\DD:\\a", false, false},
        {"a.txt", false, false},
        {"", false, false},
    };
    for (const Case& c : kCases) {
        EXPECT_EQ(IsUsableTarget(c.target, false), c.file) << c.target;
        EXPECT_EQ(IsUsableTarget(c.target, true), c.folder) << c.target;
    }
    // A part of 255 characters is the longest Windows holds.
    EXPECT_TRUE(IsUsableTarget("[InstallDir]\\" + std::string(255, 'x') + "\\a", false));
    EXPECT_FALSE(IsUsableTarget("[InstallDir]\\" + std::string(256, 'x') + "\\a", false));
    EXPECT_FALSE(IsUsableTarget("[InstallDir]\\a\\" + std::string(256, 'x'), false));
}

// A bad bound-folder target fails the gather with a message naming the target and the words "bound
// folder". tooLong has a part of 256 characters, one past the limit.
TEST_F(PackagePreparationTest, TargetsFromProjectFieldsAreChecked)
{
    f.WritePayload("app.exe", "app");
    // Bound-folder targets, named with their source.
    const std::string tooLong = "[InstallDir]\\" + std::string(256, 'x');
    for (const std::string& token : {std::string("[InstallDir]\\..\\x"), std::string("[InstallDir]\\a:b"),
                                     std::string("[InstallDir]x"), std::string("[installdir]"), tooLong}) {
        SCOPED_TRACE(token);
        // Clearing the first subtask of the bound-folders task drops the earlier binding, so each
        // token is the only bound folder.
        f.project.FindTask(kTaskBoundFolders)->GetSubTask(0)->Clear();
        BindFolder(f.project, token, "payload");
        std::string error;
        EXPECT_EQ(Gather(&error), GatherResult::Failed);
        EXPECT_NE(error.find(token), std::string::npos) << error;
        EXPECT_NE(error.find("bound folder"), std::string::npos) << error;
    }
    f.project.FindTask(kTaskBoundFolders)->GetSubTask(0)->Clear();
    BindFolder(f.project, "[InstallDir]", "payload");
    ASSERT_EQ(Gather(), GatherResult::Gathered);

    // The uninstall extension program's name.
    for (const char* name : {"un:ex.exe", "aux.exe", "CON", "trail."}) {
        SCOPED_TRACE(name);
        WriteFile(f.dir.File("project/x.exe"), "x");
        // The extension program's target is "[InstallDir]\" plus the last part of the value. The
        // expected message names that target and the UnInstallEx field, even though the source
        // path does not exist.
        SetProjectValue(f.project, kTaskUninstall, stGetValue, ftUnInstallEx,
                        std::string("/nowhere/") + name);
        CInstallProject copy(true);
        copy.ParseProjectText(f.project.ToText(), false, 0);
        ASSERT_EQ(GatherBoundFolders(copy, lists, Folders(), nullptr), GatherResult::Gathered);
        std::string error;
        EXPECT_FALSE(PrepareSideFiles(copy, f.project, lists, Folders(), &error));
        EXPECT_NE(error.find(std::string("[InstallDir]\\") + name), std::string::npos) << error;
        EXPECT_NE(error.find("UnInstallEx"), std::string::npos) << error;
    }
}

// Files the filter leaves out are dropped before their names or types are checked. So a reserved
// name, a colon name (matched without case) and a pipe do not fail the gather.
TEST_F(PackagePreparationTest, FilteredFilesNeedNoUsableName)
{
    f.WritePayload("aux.h", "");
    f.WritePayload("sub/a:b.txt", "");
    f.WritePayload("keep.txt", "k");
    ::mkfifo(f.PayloadPath("pipe").c_str(), 0600);
    AddListValue(f.project, kTaskFileFilter, "[InstallDir]\\aux.h");
    AddListValue(f.project, kTaskFileFilter, "[InstallDir]\\sub\\A:B.TXT");
    AddListValue(f.project, kTaskFileFilter, "[InstallDir]\\pipe");
    std::string error;
    ASSERT_EQ(Gather(&error), GatherResult::Gathered) << error;
    EXPECT_EQ(Targets(), std::vector<std::string>{"[InstallDir]\\keep.txt"});
}

// Entries with "*", "?" or a final backslash are patterns. Without a root they match at any depth:
// "*.pdb" removes app.pdb and sub/x.PDB whatever their case, ".git\" removes both .git folders,
// and "**\thumbs.d?" also covers the top level. With a root they match only under it. Left-out
// folders disappear from the folder list, and their contents are never checked, so "bad." and the
// man page with colons cause no failure.
TEST_F(PackagePreparationTest, PatternsLeaveOutFilesAndFoldersBeforeTheirNamesAreChecked)
{
    for (const char* name :
         {"app.exe", "app.pdb", "sub/x.PDB", "sub/keep.txt", ".git/config", "sub/.git/HEAD", "notes.txt~",
          "\u6587\u6863/\u8BF4\u660E.txt", "\u6587\u6863/\u4E34\u65F6/x.txt", "man/Algorithm::Diff.3pm.gz",
          "man/ls.1", "bad./a.txt", "Thumbs.db", "sub/thumbs.DB"})
        f.WritePayload(name, name);
    for (const char* entry : {"*.pdb", ".git\\", "*~", "[InstallDir]\\\u6587\u6863\\\u4E34\u65F6\\",
                              "[InstallDir]\\man\\*.gz", "[InstallDir]\\BAD.\\", "**\\thumbs.d?"})
        AddListValue(f.project, kTaskFileFilter, entry);
    std::string error;
    ASSERT_EQ(Gather(&error), GatherResult::Gathered) << error;
    EXPECT_EQ(lists.folders, (std::vector<std::string>{"[InstallDir]", "[InstallDir]\\man",
                                                       "[InstallDir]\\sub", "[InstallDir]\\\u6587\u6863"}));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"[InstallDir]\\app.exe", "[InstallDir]\\man\\ls.1",
                                                   "[InstallDir]\\sub\\keep.txt",
                                                   "[InstallDir]\\\u6587\u6863\\\u8BF4\u660E.txt"}));
}

TEST_F(PackagePreparationTest, AListWithoutPatternsMatchesWholeNamesOnly)
{
    // Entries that look like other tools' patterns but hold no "*", "?" or final "\" name one
    // file each, as they always did.
    for (const char* name : {"[x].txt", "a.txt", "sub/a.txt", "{b}.txt"})
        f.WritePayload(name, name);
    // "[x].txt" is taken literally. "a.txt" has no root and names no target, so neither a.txt is
    // left out. "{b}" does not match "{b}.txt", and "[InstallDir]\sub" without a final backslash
    // does not leave out the folder sub.
    for (const char* entry : {"[InstallDir]\\[x].txt", "a.txt", "[InstallDir]\\{b}", "[InstallDir]\\sub"})
        AddListValue(f.project, kTaskFileFilter, entry);
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    EXPECT_EQ(lists.folders, (std::vector<std::string>{"[InstallDir]", "[InstallDir]\\sub"}));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"[InstallDir]\\a.txt", "[InstallDir]\\sub\\a.txt",
                                                   "[InstallDir]\\{b}.txt"}));
}

// One bad file makes either the gather or the later merge fail. The message must then hold, on a
// new line, a hint naming the bound folder as "[InstallDir] (payload)" and an entry that would
// leave the file out. Adding that entry must let both steps succeed with only keep.txt left.
TEST_F(PackagePreparationTest, FailuresOfOneFileNameTheBoundFolderAndAnEntryThatLeavesItOut)
{
    struct Case
    {
        const char* name;
        std::function<void(BuildFixture&)> make;
        const char* entry; // the filter entry the message offers
        bool both;         // two spellings of one name, which the entry leaves out together
    };
    const Case kCases[] = {
        {"name Windows cannot hold",
         [](BuildFixture& b) { b.WritePayload("man/Algorithm::Diff.3pm.gz", "pod"); },
         "[InstallDir]\\man\\Algorithm::Diff.3pm.gz", false},
        {"folder name Windows cannot hold",
         [](BuildFixture& b) { b.WritePayload("\u4E34\u65F6./x.txt", "x"); }, "[InstallDir]\\\u4E34\u65F6.\\",
         false},
        {"link that leads nowhere",
         [](BuildFixture& b) {
             std::filesystem::create_directories(b.PayloadPath("bin"));
             std::filesystem::create_symlink("nowhere", b.PayloadPath("bin/broken.dll"));
         },
         "[InstallDir]\\bin\\broken.dll", false},
        {"files differing in case",
         [](BuildFixture& b) {
             b.WritePayload("A.txt", "one");
             b.WritePayload("a.txt", "two");
         },
         "[InstallDir]\\a.txt", true},
        {"folders differing in case",
         [](BuildFixture& b) {
             b.WritePayload("Sub/x.txt", "x");
             b.WritePayload("sub/y.txt", "y");
         },
         "[InstallDir]\\sub\\", true},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(f.payload);
        std::filesystem::create_directories(f.payload);
        f.project.FindTask(kTaskFileFilter)->Clear();
        f.WritePayload("keep.txt", "kept");
        c.make(f);
        std::string error;
        // Case clashes pass the gather and are caught only by MergeSameTargets, so the merge runs
        // whenever the gather succeeds.
        if (Gather(&error) == GatherResult::Gathered) {
            EXPECT_FALSE(MergeSameTargets(f.project, lists, Folders().projectFolder, &error));
        }
        // both picks the hint for an entry that covers two spellings at once, as
        // "[InstallDir]\a.txt" covers A.txt and a.txt.
        const std::string hint =
            BuildText(c.both ? kMsgExclusionHintBoth : kMsgExclusionHint, "[InstallDir] (payload)", c.entry);
        EXPECT_NE(error.find("\r\n" + hint), std::string::npos) << error;
        // The entry offered is one that works.
        AddListValue(f.project, kTaskFileFilter, c.entry);
        ASSERT_EQ(Gather(&error), GatherResult::Gathered) << error;
        EXPECT_TRUE(MergeSameTargets(f.project, lists, Folders().projectFolder, &error)) << error;
        EXPECT_EQ(Targets(), std::vector<std::string>{"[InstallDir]\\keep.txt"});
    }
}

// Targets that are equal under Windows case rules merge when their files hold identical bytes,
// keeping the first in byte order ("A.txt" before "a.txt"). Otherwise the merge fails, naming both
// sources or folders. Latin and Greek letters fold, but the two characters beyond the Basic
// Multilingual Plane used here stay distinct targets.
TEST_F(PackagePreparationTest, SameWindowsTargetsMergeOrFail)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<std::string, std::string>> files; // payload path, bytes
        std::vector<std::string> extraFolders;
        bool ok;
        std::vector<std::string> targets; // after the merge
        std::vector<std::string> named;   // in the message
    };
    const Case kCases[] = {
        {"names differing in case, other bytes",
         {{"A.txt", "one"}, {"a.txt", "two"}},
         {},
         false,
         {},
         {"payload/A.txt", "payload/a.txt"}},
        {"names differing in case beyond ASCII, other bytes",
         {{"\u00C4.txt", "one"}, {"\u00E4.txt", "two"}, {"\u03A3\u03A6", "three"}, {"\u03C3\u03C6", "four"}},
         {},
         false,
         {},
         {"payload/\u00C4.txt", "payload/\u00E4.txt"}},
        {"Greek folders differing in case",
         {{"\u03A3\u03A6/x.txt", "x"}, {"\u03C3\u03C6/y.txt", "y"}},
         {},
         false,
         {},
         {"[InstallDir]\\\u03A3\u03A6", "[InstallDir]\\\u03C3\u03C6"}},
        {"names differing in case beyond the Basic Multilingual Plane",
         {{"\U00010400", "one"}, {"\U00010428", "two"}},
         {},
         true,
         {"[InstallDir]\\\U00010400", "[InstallDir]\\\U00010428"},
         {}},
        {"names differing in case, same bytes",
         {{"A.txt", "same"}, {"a.txt", "same"}},
         {},
         true,
         {"[InstallDir]\\A.txt"},
         {}},
        {"folders differing in case",
         {{"Sub/x.txt", "x"}, {"sub/y.txt", "y"}},
         {},
         false,
         {},
         {"[InstallDir]\\Sub", "[InstallDir]\\sub"}},
        {"a file and a folder",
         {{"x", "file"}},
         {"[InstallDir]\\X"},
         false,
         {},
         {"[InstallDir]\\X", "payload/x"}},
        {"distinct names",
         {{"a.txt", "1"}, {"b.txt", "1"}},
         {},
         true,
         {"[InstallDir]\\a.txt", "[InstallDir]\\b.txt"},
         {}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(f.payload);
        std::filesystem::create_directories(f.payload);
        for (const auto& [path, bytes] : c.files)
            f.WritePayload(path, bytes);
        ASSERT_EQ(Gather(), GatherResult::Gathered);
        // A folder target added after the gather clashes with file x under case folding, and the
        // merge must name both.
        for (const std::string& folder : c.extraFolders)
            lists.folders.push_back(folder);
        std::string error;
        EXPECT_EQ(MergeSameTargets(f.project, lists, Folders().projectFolder, &error), c.ok) << error;
        if (c.ok) {
            EXPECT_EQ(Targets(), c.targets);
            EXPECT_EQ(Sources().size(), c.targets.size());
            EXPECT_EQ(Flags().size(), c.targets.size());
        }
        for (const std::string& name : c.named)
            EXPECT_NE(error.find(name), std::string::npos) << name << " in " << error;
    }
}

TEST_F(PackagePreparationTest, ATargetReachedTwiceKeepsItsFirstEntry)
{
    // The uninstall extension program also lies in the bound folder: identical bytes give one
    // record, the first (flag E); different bytes fail, naming both sources.
    f.WritePayload("unx.exe", "extension");
    WriteFile(f.dir.File("project/unx.exe"), "extension");
    SetProjectValue(f.project, kTaskUninstall, stGetValue, ftUnInstallEx, "unx.exe");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    std::string error;
    ASSERT_TRUE(PrepareSideFiles(f.project, f.project, lists, Folders(), &error)) << error;
    ASSERT_TRUE(MergeSameTargets(f.project, lists, Folders().projectFolder, &error)) << error;
    const std::vector<std::string> targets = Targets();
    // The bound-folder copy comes after the "E" entry and is dropped, so the "E" entry ends the
    // list.
    EXPECT_EQ(std::count(targets.begin(), targets.end(), "[InstallDir]\\unx.exe"), 1);
    EXPECT_EQ(Flags().back(), "E");

    WriteFile(f.dir.File("project/unx.exe"), "another extension");
    // Gathering again rebuilds lists before the side files are added a second time.
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    ASSERT_TRUE(PrepareSideFiles(f.project, f.project, lists, Folders(), &error)) << error;
    EXPECT_FALSE(MergeSameTargets(f.project, lists, Folders().projectFolder, &error));
    EXPECT_NE(error.find(f.dir.File("project/unx.exe")), std::string::npos) << error;
    EXPECT_NE(error.find(f.PayloadPath("unx.exe")), std::string::npos) << error;
}

// Every side-file value must name a regular file. Pipes and devices are refused as "neither a
// file", folders as "is a folder".
TEST_F(PackagePreparationTest, SideFilesMustBeRegularFiles)
{
    f.WritePayload("app.exe", "app");
    std::filesystem::create_directories(f.dir.File("project/pictures"));
    ::mkfifo(f.dir.File("project/fifo.bmp").c_str(), 0600);
    struct Case
    {
        const char* name;
        const char* taskId;
        std::uint8_t subTask;
        std::uint8_t field;
        std::string value;
        const char* expect;
    };
    const Case kCases[] = {
        {"a pipe as picture", kTaskProperties, stGetAllVar, ftAdPicture, "fifo.bmp", "neither a file"},
        {"a device as document", kTaskLicence, stShowSoftDoc, ftFile, "/dev/zero", "neither a file"},
        {"a folder as picture", kTaskWelcome, stShowBitmap, ftFile, "pictures", "is a folder"},
        {"a folder as program", kTaskProperties, stGetAllVar, ftProvideForInstall, "pictures", "is a folder"},
        {"a pipe as extension", kTaskUninstall, stGetValue, ftUnInstallEx, "fifo.bmp", "neither a file"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // Each case sets its value on a copy parsed from the fixture project's text, so the
        // fixture's own values stay unchanged for the next case.
        CInstallProject copy(true);
        copy.ParseProjectText(f.project.ToText(), false, 0);
        SetProjectValue(copy, c.taskId, c.subTask, c.field, c.value);
        ASSERT_EQ(GatherBoundFolders(copy, lists, Folders(), nullptr), GatherResult::Gathered);
        std::string error;
        EXPECT_FALSE(PrepareSideFiles(copy, f.project, lists, Folders(), &error));
        EXPECT_NE(error.find(c.expect), std::string::npos) << error;
        EXPECT_EQ(error.find("Success"), std::string::npos) << error;
    }
}

// A language code missing from the catalogue, alone or next to a known one, makes preparation fail
// with the import-language message.
TEST_F(PackagePreparationTest, LanguagesOutsideTheCatalogueAreRefused)
{
    f.WritePayload("app.exe", "app");
    for (const char* value : {"999", "409,999"}) {
        SCOPED_TRACE(value);
        SetProjectValue(f.project, kTaskProperties, stGetAllVar, ftLanguage, value);
        ASSERT_EQ(Gather(), GatherResult::Gathered);
        std::string error;
        EXPECT_FALSE(PrepareSideFiles(f.project, f.project, lists, Folders(), &error));
        EXPECT_NE(error.find(BuildText(kMsgImportLanguageError)), std::string::npos) << error;
    }
}

TEST_F(PackagePreparationTest, TheBuildsOwnOutputIsLeftOut)
{
    // The project folder is bound and the installer goes to its Release folder.
    BindFolder(f.project, "[InstallDir]", f.dir.File("project"));
    WriteFile(f.dir.File("project/Release/Demo.exe"), "half-written installer");
    WriteFile(f.dir.File("project/Release/Setup2.Cab"), "volume");
    WriteFile(f.dir.File("project/Release/notes.txt"), "the author's file");
    WriteFile(f.dir.File("project/tmp/Project.QBS.~TempFile"), "temporary");
    f.WritePayload("app.exe", "app");
    SourceFolders folders = Folders();
    // The installer path and temp folder tell the gather which build outputs to skip. The
    // installer, the Setup volume beside it and the whole temp folder are reported through leftOut
    // in that order and appear in no source; other files in Release are kept.
    folders.installerPath = f.dir.File("project/Release/Demo.exe");
    folders.tempFolder = f.dir.File("project/tmp");
    std::vector<std::string> leftOut;
    ASSERT_EQ(GatherBoundFolders(f.project, lists, folders, nullptr, &leftOut), GatherResult::Gathered);
    EXPECT_EQ(leftOut, (std::vector<std::string>{f.dir.File("project/Release/Demo.exe"),
                                                 f.dir.File("project/Release/Setup2.Cab"),
                                                 f.dir.File("project/tmp")}));
    for (const std::string& source : Sources()) {
        EXPECT_EQ(source.find("Demo.exe"), std::string::npos) << source;
        EXPECT_EQ(source.find("Setup2.Cab"), std::string::npos) << source;
        EXPECT_EQ(source.find("project/tmp/"), std::string::npos) << source;
    }
    const std::vector<std::string> sources = Sources();
    EXPECT_NE(std::find(sources.begin(), sources.end(), f.dir.File("project/Release/notes.txt")),
              sources.end());
}

// The component list names each component and its description file, and only checked components
// are read; Unused.xml is never written. In a description, Dir entries become folders. File
// entries take their source from Com/Data by their last part. Registry entries come from Com
// itself and get a [Windows Directory] target.
TEST_F(PackagePreparationTest, ComponentFilesFollowTheirDescription)
{
    WriteUtf16File(f.programDir + "/Com/ComList.xml",
                   "<?xml version=\"1.0\"?>\r\n<ComList>\r\n<Com>Runtime,Runtime.xml</Com>\r\n"
                   "<Com>Unused,Unused.xml</Com>\r\n</ComList>\r\n");
    WriteUtf16File(
        f.programDir + "/Com/Runtime.xml",
        "<DirList>\r\n<Dir>[InstallDir]\\rt</Dir>\r\n</DirList>\r\n"
        "<FileList>\r\n<File>[InstallDir]\\rt\\a.dll</File>\r\n<File>[InstallDir]\\rt\\b.ini*</File>\r\n"
        "<File>[InstallDir]\\rt\\cX</File>\r\n</FileList>\r\n"
        "<RegistryList>\r\n<Registry>rt.reg</Registry>\r\n</RegistryList>\r\n");
    CComList& components = f.project.GetComponentList();
    ASSERT_TRUE(components.Load());
    components.CheckFromList("Runtime");
    GatherComponentFiles(lists, components);
    std::string com = f.programDir + "/Com/";
    EXPECT_EQ(lists.folders, std::vector<std::string>{"[InstallDir]\\rt"});
    EXPECT_EQ(Sources(), (std::vector<std::string>{com + "Data/a.dll", com + "Data/b.ini", com + "Data/cX",
                                                   com + "rt.reg"}));
    EXPECT_EQ(Targets(), (std::vector<std::string>{"[InstallDir]\\rt\\a.dll", "[InstallDir]\\rt\\b.ini",
                                                   "[InstallDir]\\rt\\cX", "[Windows Directory]\\rt.reg"}));
    // A final "*" on a File entry is stripped from both source and target and gives flag "L".
    // Registry files get "R" and other files "A".
    EXPECT_EQ(Flags(), (std::vector<std::string>{"A", "L", "A", "R"}));
}

} // namespace
} // namespace qb

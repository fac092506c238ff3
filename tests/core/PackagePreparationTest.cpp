// Package preparation: bound-folder scans, names, filter and no-compress lists, components and side files.
#include "package/PackagePreparation.h"
#include "package/WindowsNames.h"

#include "PackageFixture.h"
#include "package/PackageLayout.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>

namespace qb {
namespace {

using test::AddListValue;
using test::BindFolder;
using test::BuildFixture;
using test::SetProjectValue;
using test::WriteFile;
using test::WriteUtf16File;

struct Lists
{
    std::vector<std::string> folders, sources, targets, flags;
};

Lists ListsOf(const CInstallProject& project)
{
    return {project.BuildFolders, project.BuildSources, project.BuildTargets, project.BuildFlags};
}

class PackagePreparationTest : public ::testing::Test
{
protected:
    GatherResult Gather(std::string* error = nullptr)
    {
        return GatherBoundFolders(f.project, {f.dir.File("project"), {}}, error);
    }

    BuildFixture f;
};

TEST_F(PackagePreparationTest, ScansInByteOrderWithBackslashTargets)
{
    f.WritePayload("b.txt", "b");
    f.WritePayload("B.txt", "B");
    f.WritePayload("a/z.txt", "z");
    f.WritePayload("a/deep/x.bin", "x");
    f.WritePayload("a b/c.txt", "c");
    std::filesystem::create_directories(f.PayloadPath("empty"));
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    EXPECT_EQ(f.project.BuildFolders,
              (std::vector<std::string>{"[InstallDir]", "[InstallDir]\\a", "[InstallDir]\\a\\deep",
                                        "[InstallDir]\\a b", "[InstallDir]\\empty"}));
    EXPECT_EQ(f.project.BuildTargets,
              (std::vector<std::string>{"[InstallDir]\\B.txt", "[InstallDir]\\a\\deep\\x.bin",
                                        "[InstallDir]\\a\\z.txt", "[InstallDir]\\a b\\c.txt",
                                        "[InstallDir]\\b.txt"}));
    EXPECT_EQ(f.project.BuildSources[1], f.PayloadPath("a/deep/x.bin"));
    EXPECT_EQ(f.project.BuildFlags, std::vector<std::string>(5, "A"));
}

TEST_F(PackagePreparationTest, SourceSpellingsGiveTheSameLists)
{
    f.WritePayload("sub/one.txt", "1");
    f.WritePayload("two.txt", "2");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    Lists expected = ListsOf(f.project);
    for (const std::string& source : {std::string("payload/"), std::string("payload//"),
                                      std::string("./payload"), f.payload, f.payload + "/"}) {
        SCOPED_TRACE(source);
        BindFolder(f.project, "[InstallDir]", source);
        ASSERT_EQ(Gather(), GatherResult::Gathered);
        Lists got = ListsOf(f.project);
        EXPECT_EQ(got.folders, expected.folders);
        EXPECT_EQ(got.targets, expected.targets);
        EXPECT_EQ(got.flags, expected.flags);
        for (size_t i = 0; i < got.sources.size(); ++i)
            EXPECT_TRUE(std::filesystem::equivalent(got.sources[i], expected.sources[i])) << got.sources[i];
    }
}

TEST_F(PackagePreparationTest, FilterAndNoCompressListsMatchWholeNamesWithoutCase)
{
    for (const char* name : {"keep.txt", "drop.txt", "raw.bin", "raw.bi", "sub/drop.txt", "dro"})
        f.WritePayload(name, name);
    AddListValue(f.project, kTaskFileFilter, "[installdir]\\DROP.TXT");
    AddListValue(f.project, kTaskFileFilter, "[InstallDir]\\dropped-never-there");
    AddListValue(f.project, kTaskNoCompress, "[InstallDir]\\raw.bin");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    EXPECT_EQ(f.project.FilterNames, "[INSTALLDIR]\\DROP.TXT\r\n[INSTALLDIR]\\DROPPED-NEVER-THERE");
    EXPECT_EQ(f.project.BuildTargets,
              (std::vector<std::string>{"[InstallDir]\\dro", "[InstallDir]\\keep.txt", "[InstallDir]\\raw.bi",
                                        "[InstallDir]\\raw.bin", "[InstallDir]\\sub\\drop.txt"}));
    EXPECT_EQ(f.project.BuildFlags, (std::vector<std::string>{"A", "A", "A", "N", "A"}))
        << "a name that is only the start of a listed name is neither left out nor stored";
}

TEST_F(PackagePreparationTest, WindowsFileNames)
{
    struct Case
    {
        std::string name;
        bool ok;
    };
    const Case kCases[] = {
        {"readme.txt", true},   {".hidden", true},    {"a b", true},     {"\xE4\xB8\xAD.txt", true},
        {"con.txt.bak", false}, {"COM0", true},       {"", false},       {".", false},
        {"..", false},          {"a:b", false},       {"a*b", false},    {"a?b", false},
        {"a\"b", false},        {"a<b", false},       {"a>b", false},    {"a|b", false},
        {"a\\b", false},        {"tab\tname", false}, {"trail.", false}, {"trail ", false},
        {"CON", false},         {"nul.txt", false},   {"Com1", false},   {"lpt9.log", false},
        {"aux .txt", false},    {"bad\xFF", false},
    };
    for (const Case& c : kCases)
        EXPECT_EQ(IsWindowsFileName(c.name), c.ok) << c.name;
}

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

TEST_F(PackagePreparationTest, WithoutSourcesThereIsNoBoundFolder)
{
    BindFolder(f.project, "[InstallDir]", "");
    EXPECT_EQ(Gather(), GatherResult::NoBoundFolder);
    BindFolder(f.project, "[Windows Directory]\\Fonts", "payload");
    EXPECT_EQ(Gather(), GatherResult::Gathered);
    EXPECT_EQ(f.project.BuildFolders, std::vector<std::string>{"[Windows Directory]\\Fonts"});
}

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
    ASSERT_TRUE(PrepareSideFiles(f.project, f.project, {f.dir.File("project"), {}}, &error)) << error;
    EXPECT_EQ(
        f.project.BuildTargets,
        (std::vector<std::string>{
            "[TempFileDir]\\~Quillbundle-Language.ini", "[TempFileDir]\\~Quillbundle-AdPicture.bmp",
            "[TempFileDir]\\~Quillbundle-TopFramePicture.bmp",
            "[TempFileDir]\\~Quillbundle-ProvideForInstall.exe",
            "[TempFileDir]\\~Quillbundle-WelcomeWndPicture.bmp", "[TempFileDir]\\~Quillbundle-SoftDoc.MHT",
            "[TempFileDir]\\~Quillbundle-SoftReadme.HTM", "[Windows Directory]\\Quil-UnInstall.exe",
            "[InstallDir]\\unx.exe", "[InstallDir]\\app.exe"}));
    EXPECT_EQ(f.project.BuildFlags,
              (std::vector<std::string>{"K", "K", "K", "K", "K", "K", "K", "U", "E", "A"}));
    EXPECT_EQ(f.project.BuildSources[1], f.dir.File("project/ad.bmp")) << "relative to the project folder";
    EXPECT_EQ(f.project.BuildSources[7], f.programDir + "/Quil-UnInstall.exe");
    EXPECT_EQ(CountPackedFiles(f.project), 3u);
}

TEST_F(PackagePreparationTest, DefaultSideFilesAndTheLanguageFile)
{
    f.WritePayload("app.exe", "app");
    CLanguageList& languages = f.project.GetLanguageList();
    ASSERT_EQ(languages.GetCount(), 2u);
    languages.CheckFromList("409,804");
    ASSERT_EQ(Gather(), GatherResult::Gathered);
    std::string error;
    std::string uninstaller = f.dir.File("other-uninstaller.exe");
    ASSERT_TRUE(PrepareSideFiles(f.project, f.project, {f.dir.File("project"), uninstaller}, &error))
        << error;
    EXPECT_EQ(f.project.BuildSources,
              (std::vector<std::string>{f.projectPath + ".Language", f.programDir + "/TopFramePicture.bmp",
                                        f.programDir + "/WelcomeWndPicture.bmp", uninstaller,
                                        f.PayloadPath("app.exe")}));
    EXPECT_EQ(f.project.BuildTargets[3], "[Windows Directory]\\Quil-UnInstall.exe");
    EXPECT_EQ(test::ReadFile(f.projectPath + ".Language"), "[804]\r\n[409]\r\n") << "catalogue order";
    struct stat st
    {
    };
    ASSERT_EQ(::stat((f.projectPath + ".Language").c_str(), &st), 0);
    EXPECT_EQ(st.st_mtim.tv_sec, kLanguageFileTime);
    EXPECT_EQ(st.st_mtim.tv_nsec, 11000000);
    EXPECT_EQ(CountPackedFiles(f.project), 2u);

    std::filesystem::remove(f.programDir + "/Config/Installer-409.ini");
    EXPECT_FALSE(PrepareSideFiles(f.project, f.project, {f.dir.File("project"), {}}, &error));
    EXPECT_NE(error.find("Installer-409.ini"), std::string::npos) << error;
}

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
    GatherComponentFiles(f.project, components);
    std::string com = f.programDir + "/Com/";
    EXPECT_EQ(f.project.BuildFolders, std::vector<std::string>{"[InstallDir]\\rt"});
    EXPECT_EQ(f.project.BuildSources, (std::vector<std::string>{com + "Data/a.dll", com + "Data/b.ini",
                                                                com + "Data/cX", com + "rt.reg"}));
    EXPECT_EQ(f.project.BuildTargets,
              (std::vector<std::string>{"[InstallDir]\\rt\\a.dll", "[InstallDir]\\rt\\b.ini",
                                        "[InstallDir]\\rt\\cX", "[Windows Directory]\\rt.reg"}));
    EXPECT_EQ(f.project.BuildFlags, (std::vector<std::string>{"A", "L", "A", "R"}));
}

} // namespace
} // namespace qb

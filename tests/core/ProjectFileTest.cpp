// Saving and loading project files, with the version upgrade.
#include "platform/ByteEscape.h"
#include "platform/CodePage.h"
#include "platform/FileSystem.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/ProjectDamage.h"
#include "project/TaskTypes.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>

namespace qb {
namespace {

using test::FakeProgramFolder;
using test::MemorySettingsStore;
using test::ReadFile;
using test::RecordingMessageSink;
using test::TempDir;
using test::WriteFile;

// Collects the task IDs in stored order, so one vector comparison checks the whole task sequence,
// including order and any duplicate IDs.
std::vector<std::string> TaskIds(const CInstallProject& project)
{
    std::vector<std::string> ids;
    for (size_t i = 0; i < project.GetTaskCount(); ++i)
        ids.push_back(project.GetTask(i)->GetID());
    return ids;
}

// Builds an empty DataSetting task with no subtasks and with CRLF line ends, as the saved form
// has. That is enough for the loader and the upgrade to see a task with this ID.
std::string TaskText(const char* id)
{
    return std::string("<Task ID=\"") + id + "\" Type=\"DataSetting\" IsExec=\"0\">\r\n</Task>\r\n";
}

// Wraps the tasks in a full project frame under any version line. The frame is the XML
// declaration, the root start, the version line, two lines per task and the root end. For example,
// one ID gives six lines, and an empty ID list gives a file with only the frame.
std::string FileWithVersion(const std::string& versionLine, const std::vector<const char*>& ids)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<InstallProject>\r\n" + versionLine + "\r\n";
    for (const char* id : ids)
        text += TaskText(id);
    return text + "</InstallProject>\r\n";
}

// The settings, program folder, message sink and temporary folder are declared before the project,
// so they are built before it and destroyed after it. The tests expect the project to reach them:
// a company name set in settings shows up in a new project, and refusals land in messages.shown.
class ProjectFileTest : public ::testing::Test
{
protected:
    MemorySettingsStore settings;
    FakeProgramFolder folder;
    RecordingMessageSink messages;
    TempDir dir;
    CInstallProject project;

    // Every test starts from the template project. Tests that compare ToText() before and after a
    // refused load rely on this starting state.
    void SetUp() override { project.NewProject(); }
};

TEST_F(ProjectFileTest, SavedFileReadsBackAndResavesIdentically)
{
    // A value in Chinese and a value with ">" survive.
    CTask properties;
    // Edits go through a copy: the task is serialized, parsed into a standalone CTask, changed,
    // and swapped back with ReplaceTask. Field 0 of the first subtask is what GetProjectName
    // returns after reload. Field 2 carries '>' and '&' to test escaping.
    properties.LoadFromXml(project.FindTask(kTaskProperties)->ToXml());
    properties.GetSubTask(0)->GetField(0)->SetValue("演示程序");
    properties.GetSubTask(0)->GetField(2)->SetValue("a>b & c");
    ASSERT_TRUE(project.ReplaceTask(properties));

    std::string path = dir.File("Demo.QBS");
    project.SetFileName(path);
    // The checks below pin the exact header, the current version line and the first task following
    // it directly.
    ASSERT_TRUE(project.Save());
    EXPECT_TRUE(project.IsSaved());
    std::string bytes = ReadFile(path);
    EXPECT_EQ(bytes.rfind("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<InstallProject>\r\n"
                          "<Version>Quillbundle5.40</Version>\r\n<Task ID=\"2401\"",
                          0),
              0u);
    // 19 is the length of "</InstallProject>" (17) plus CRLF, so nothing may follow the root end.
    EXPECT_EQ(bytes.substr(bytes.size() - 19), "</InstallProject>\r\n");
    // Stored in the Chinese code page, not UTF-8.
    std::string gb;
    // Finding the GB18030 bytes of the name in the file shows the value was written in the Chinese
    // code page.
    ASSERT_TRUE(Utf8ToGb18030("演示程序", gb));
    EXPECT_NE(bytes.find(gb), std::string::npos);

    CInstallProject reread;
    ASSERT_TRUE(reread.Load(path));
    EXPECT_TRUE(reread.IsSaved());
    EXPECT_EQ(reread.GetProjectName(), "演示程序");
    // Load and save must be lossless: the reread text matches, and a second save under another
    // name gives the same bytes.
    EXPECT_EQ(reread.ToText(), project.ToText());
    std::string again = dir.File("Again.QBS");
    reread.SetFileName(again);
    ASSERT_TRUE(reread.Save());
    EXPECT_EQ(ReadFile(again), bytes);
    // A normal save and load shows no message.
    EXPECT_TRUE(messages.shown.empty());
}

// Bytes that are not GB18030 (the Windows euro byte 0x80, a value edited as UTF-8, a stray
// lead byte) and real characters of the escape range come back unchanged after open and save.
TEST_F(ProjectFileTest, EveryByteSurvivesOpenAndSave)
{
    std::string path = dir.File("bytes.QBS");
    project.SetFileName(path);
    // A real saved file is the base, so only the spliced value differs from what Save writes.
    ASSERT_TRUE(project.Save());
    std::string bytes = ReadFile(path);
    const std::string odd = "5\x80 caf\xC3\xA9 \xE4\xB8\xAD \x81 \x83\x38\x89\x39 \xAA\xA1 \xFF";
    const std::string marker = "<ProductVersion>";
    size_t at = bytes.find(marker);
    ASSERT_NE(at, std::string::npos);
    at += marker.size();
    // The old ProductVersion value, up to the next '<', is replaced. The odd bytes hold no '<', so
    // the tag structure around them stays intact.
    bytes.replace(at, bytes.find('<', at) - at, odd);
    WriteFile(path, bytes);

    CInstallProject reread;
    ASSERT_TRUE(reread.Load(path));
    std::string euro;
    AppendByteEscape(euro, 0x80);
    // Only the first 1 + euro.size() characters are compared: "5" and then the escape
    // AppendByteEscape makes for 0x80. This shows the undecodable byte is kept as a visible
    // escape, not dropped.
    EXPECT_EQ(reread.GetFieldValue(kTaskProperties, stGetAllVar, ftProductVersion).substr(0, 1 + euro.size()),
              "5" + euro);
    std::string again = dir.File("again.QBS");
    reread.SetFileName(again);
    ASSERT_TRUE(reread.Save());
    // Byte equality with the spliced file shows every escape turns back into its original byte on
    // save.
    EXPECT_EQ(ReadFile(again), bytes);
    EXPECT_TRUE(messages.shown.empty());
}

// Each case starts from the same three tasks: properties, fonts and no-compress. Version 5.0 gains
// run-after-install, file filter and kept files; 5.08 loses kept files from that list; 5.10 gains
// nothing; 5.39 gains only run-after-install. Added tasks go right after fonts.
TEST_F(ProjectFileTest, UpgradeTable)
{
    struct Case
    {
        const char* version;
        std::vector<std::string> expected;
    };
    const Case kCases[] = {
        {"<Version>Quillbundle5.0</Version>",
         {kTaskProperties, kTaskFonts, kTaskRunAfterInstall, kTaskFileFilter, kTaskKeptFiles,
          kTaskNoCompress}},
        {"<Version>Quillbundle5.08</Version>",
         {kTaskProperties, kTaskFonts, kTaskRunAfterInstall, kTaskFileFilter, kTaskNoCompress}},
        {"<Version>Quillbundle5.10</Version>", {kTaskProperties, kTaskFonts, kTaskNoCompress}},
        {"<Version>Quillbundle5.39</Version>",
         {kTaskProperties, kTaskFonts, kTaskRunAfterInstall, kTaskNoCompress}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.version);
        std::string path = dir.File("old.QBS");
        WriteFile(path, FileWithVersion(c.version, {kTaskProperties, kTaskFonts, kTaskNoCompress}));
        CInstallProject old;
        ASSERT_TRUE(old.Load(path));
        EXPECT_EQ(TaskIds(old), c.expected);
        // A loaded old version counts as unsaved, even the 5.10 case, where no task was added.
        EXPECT_FALSE(old.IsSaved());
        EXPECT_EQ(old.FindTask(kTaskFonts)->GetType(), ttDataSetting);
        // More than three tasks means something was added. The task at index 2, right after fonts,
        // is then the run-after-install task.
        if (old.GetTaskCount() > 3) {
            EXPECT_EQ(old.GetTask(2)->GetName(), "Run after install");
        }

        // The build copy never upgrades.
        CInstallProject copy(true);
        ASSERT_TRUE(copy.Load(path));
        EXPECT_EQ(TaskIds(copy), (std::vector<std::string>{kTaskProperties, kTaskFonts, kTaskNoCompress}));
    }

    // Tasks the file already holds are not added again, wherever they stand.
    WriteFile(dir.File("mislabelled.QBS"),
              FileWithVersion("<Version>Quillbundle5.0</Version>",
                              {kTaskProperties, kTaskFonts, kTaskNoCompress, kTaskFileFilter, kTaskFonts}));
    // This file claims 5.0 but already holds a file filter after no-compress and a second fonts
    // task. Run-after-install and kept files go in after the first fonts. The file filter is not
    // added again, and the duplicate fonts stays at the end.
    CInstallProject mislabelled;
    ASSERT_TRUE(mislabelled.Load(dir.File("mislabelled.QBS")));
    EXPECT_EQ(TaskIds(mislabelled),
              (std::vector<std::string>{kTaskProperties, kTaskFonts, kTaskRunAfterInstall, kTaskKeptFiles,
                                        kTaskNoCompress, kTaskFileFilter, kTaskFonts}));

    // Without the kTaskFonts task nothing is added.
    WriteFile(dir.File("no2407.QBS"),
              FileWithVersion("<Version>Quillbundle5.0</Version>", {kTaskProperties, kTaskNoCompress}));
    // With no fonts task the upgrade has no place to insert, so the list is unchanged.
    CInstallProject old;
    ASSERT_TRUE(old.Load(dir.File("no2407.QBS")));
    EXPECT_EQ(TaskIds(old), (std::vector<std::string>{kTaskProperties, kTaskNoCompress}));
}

TEST_F(ProjectFileTest, UnknownVersionsAndShortFilesAreRefusedWithoutChange)
{
    // Each refused load must leave the project's text and file name as they were before it.
    std::string before = project.ToText();
    // The cases are a newer number, a prefix of the current line, another tool's name, and the
    // current line with lower-case tags. So the version line must match exactly, case included.
    const char* kBadVersions[] = {
        "<Version>Quillbundle5.41</Version>",
        "<Version>Quillbundle5.4</Version>", // a part of a known line
        "<Version>OtherTool1.0</Version>",
        "<version>Quillbundle5.40</version>",
    };
    for (const char* version : kBadVersions) {
        SCOPED_TRACE(version);
        messages.shown.clear();
        WriteFile(dir.File("bad.QBS"), FileWithVersion(version, {kTaskProperties}));
        EXPECT_FALSE(project.Load(dir.File("bad.QBS")));
        // Each refusal shows exactly one message, with this caption and text.
        ASSERT_EQ(messages.shown.size(), 1u);
        EXPECT_EQ(messages.shown[0].caption, "错误");
        EXPECT_EQ(messages.shown[0].text, "文件格式不兼容,请使用本软件的更高版本打开该文件！");
        EXPECT_EQ(project.ToText(), before);
        EXPECT_EQ(project.GetFileName(), "");
    }

    messages.shown.clear();
    // A file that ends right after the root start is refused with one message.
    WriteFile(dir.File("short.QBS"), "<?xml?>\r\n<InstallProject>\r\n");
    EXPECT_FALSE(project.Load(dir.File("short.QBS")));
    EXPECT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(project.ToText(), before);

    // A missing path and a folder are refused too; messages are not checked for them.
    EXPECT_FALSE(project.Load(dir.File("missing.QBS")));
    EXPECT_FALSE(project.Load(dir.Path())); // a folder
    EXPECT_EQ(project.ToText(), before);
}

TEST_F(ProjectFileTest, EmptyFileBecomesANamedProject)
{
    // The name comes from the file name without its extensions: Demo.Setup.QBS gives Demo, not
    // Demo.Setup.
    std::string path = dir.File("Demo.Setup.QBS");
    WriteFile(path, "");
    // The company name stored under the program key fills the CompanyDesc field of the new
    // project.
    settings.SetString(kProgramRegistryKey, "SoftCompanyDesc", "Marrowby");
    ASSERT_TRUE(project.Load(path));
    EXPECT_EQ(project.GetProjectName(), "Demo");
    EXPECT_EQ(project.GetFileName(), path);
    const CTask* properties = project.FindTask(kTaskProperties);
    // The properties task is cut down to one subtask with three fields. The install path is built
    // from the name as [Program Files]\Demo.
    ASSERT_EQ(properties->GetSubTaskCount(), 1u);
    EXPECT_EQ(properties->GetSubTask(0)->GetFieldCount(), 3u);
    EXPECT_EQ(project.GetFieldValue(kTaskProperties, stGetAllVar, ftInstallPath), "[Program Files]\\Demo");
    EXPECT_EQ(project.GetFieldValue(kTaskProperties, stGetAllVar, ftCompanyDesc), "Marrowby");
    EXPECT_EQ(project.GetTaskCount(), 23u); // the rest of the template stays
    // The empty file is written at once, so the project counts as saved and the file now holds the
    // current version line.
    EXPECT_TRUE(project.IsSaved());
    EXPECT_NE(ReadFile(path).find("<Version>Quillbundle5.40</Version>"), std::string::npos);
}

// Commands that only read leave an empty file empty; pipes and devices are neither read
// (a pipe would block) nor written over.
TEST_F(ProjectFileTest, ReadingNeverWritesOverEmptyOrSpecialFiles)
{
    std::string path = dir.File("Quiet.QBS");
    WriteFile(path, "");
    // LeaveUnwritten gives the same named template, but the file stays empty. The project is
    // unsaved because nothing on disk matches it.
    ASSERT_TRUE(project.Load(path, CInstallProject::EmptyFile::LeaveUnwritten));
    EXPECT_EQ(project.GetProjectName(), "Quiet");
    EXPECT_EQ(project.GetFieldValue(kTaskProperties, stGetAllVar, ftInstallPath), "[Program Files]\\Quiet");
    EXPECT_FALSE(project.IsSaved());
    EXPECT_EQ(ReadFile(path), "");

    std::string before = project.ToText();
    std::string fifo = dir.File("pipe.QBS");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    // /dev/null through a link, so that a faulty save replaces the link, not the device.
    std::string null = dir.File("null.QBS");
    ASSERT_EQ(::symlink("/dev/null", null.c_str()), 0);
    // For the link, GetFileKind reports Other, so it looks through the link to the device. Both
    // loads are refused and leave the project's text unchanged.
    for (const std::string& special : {fifo, null}) {
        SCOPED_TRACE(special);
        EXPECT_FALSE(project.Load(special));
        EXPECT_EQ(GetFileKind(special), FileKind::Other);
        EXPECT_EQ(project.ToText(), before);
    }
    project.SetFileName(fifo);
    std::string error;
    // A save to the pipe fails with an error text, and the pipe is still a pipe afterwards.
    EXPECT_FALSE(project.Save(false, &error));
    EXPECT_EQ(GetFileKind(fifo), FileKind::Other);
    EXPECT_TRUE(IsSymbolicLink(null));
}

TEST_F(ProjectFileTest, LanguagesAndComponentsFollowTheFile)
{
    // Writes a current-version file with only two tasks: 2401, with project name P and the given
    // Language, and 2403, with the given ComList. Both files go to the same path, p.QBS, so the
    // second load replaces the first.
    auto write = [&](const std::string& language, const std::string& components) {
        std::string text = FileWithVersion(kCurrentVersionLine, {});
        std::string tasks = "<Task ID=\"2401\" Type=\"DataSetting\" IsExec=\"0\">\r\n<SubTask ID=\"10001\" "
                            "Type=\"GetAllVar\">\r\n<ProjectName>P</ProjectName>\r\n<Language>" +
                            language +
                            "</Language>\r\n</SubTask>\r\n</Task>\r\n"
                            "<Task ID=\"2403\" Type=\"DataSetting\" IsExec=\"0\">\r\n<SubTask ID=\"10001\" "
                            "Type=\"GetValue\">\r\n<ComList>" +
                            components + "</ComList>\r\n</SubTask>\r\n</Task>\r\n";
        text.insert(text.find("</InstallProject>"), tasks);
        WriteFile(dir.File("p.QBS"), text);
        return dir.File("p.QBS");
    };
    // Language 409 checks item 1 and not item 0. ComList Beta checks component 1 and not component
    // 0.
    ASSERT_TRUE(project.Load(write("409", "Beta")));
    EXPECT_FALSE(project.GetLanguageList().IsChecked(0));
    EXPECT_TRUE(project.GetLanguageList().IsChecked(1));
    EXPECT_FALSE(project.GetComponentList().IsChecked(0));
    EXPECT_TRUE(project.GetComponentList().IsChecked(1));

    // An empty Language field keeps the checks; an empty ComList clears them.
    ASSERT_TRUE(project.Load(write("", "")));
    EXPECT_FALSE(project.GetLanguageList().IsChecked(0));
    EXPECT_TRUE(project.GetLanguageList().IsChecked(1));
    EXPECT_FALSE(project.GetComponentList().IsChecked(1));
    // The project name still comes from the second file, even though its lists were empty.
    EXPECT_EQ(project.GetProjectName(), "P");
}

TEST_F(ProjectFileTest, SaveRefusesValuesTheFormatCannotHold)
{
    std::string path = dir.File("x.QBS");
    project.SetFileName(path);
    ASSERT_TRUE(project.Save());
    std::string saved = ReadFile(path);

    // These values hold a '<', a line feed or a carriage return, which the line-based format
    // cannot carry. Each one put into the readme task's first field must make Save fail. The error
    // names the task ID and the Subject field, and the file on disk stays unchanged.
    for (const char* bad : {"a<b", "two\nlines", "cr\r"}) {
        SCOPED_TRACE(bad);
        CTask readme;
        readme.LoadFromXml(project.FindTask(kTaskReadme)->ToXml());
        readme.GetSubTask(0)->GetField(0)->SetValue(bad);
        project.ReplaceTask(readme);
        std::string error;
        EXPECT_FALSE(project.Save(false, &error));
        EXPECT_NE(error.find(kTaskReadme), std::string::npos);
        EXPECT_NE(error.find("Subject"), std::string::npos);
        EXPECT_FALSE(project.IsSaved());
        EXPECT_EQ(ReadFile(path), saved);
    }
    // Without an error text the reason is shown as a message.
    messages.shown.clear();
    // With no error pointer, the same refusal goes to the message sink instead.
    EXPECT_FALSE(project.Save());
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_NE(messages.shown[0].text.find(kTaskReadme), std::string::npos);
}

TEST_F(ProjectFileTest, FailedSaveKeepsTheOldFileAndState)
{
    std::string path = dir.File("keep.QBS");
    project.SetFileName(path);
    ASSERT_TRUE(project.Save());
    std::string saved = ReadFile(path);
    CTask uninstall;
    // The uninstall task is replaced by an identical copy. From here on the test expects the
    // project to be unsaved.
    uninstall.LoadFromXml(project.FindTask(kTaskUninstall)->ToXml());
    project.ReplaceTask(uninstall);

    // The folder does not exist, so the save fails with a non-empty error and the project stays
    // unsaved.
    project.SetFileName(dir.File("no/such/folder/x.QBS"));
    std::string error;
    EXPECT_FALSE(project.Save(false, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(project.IsSaved());

    // A save to the temporary file leaves the saved state alone.
    project.SetFileName(path);
    // Save(true) writes the text beside the file, under the .~TempFile suffix. It leaves the real
    // file and the unsaved state alone.
    ASSERT_TRUE(project.Save(true, &error));
    EXPECT_FALSE(project.IsSaved());
    EXPECT_EQ(ReadFile(path + ".~TempFile").size(), project.ToText().size());
    EXPECT_EQ(ReadFile(path), saved);
}

TEST_F(ProjectFileTest, StructuralWordsInAnyCase)
{
    // Here TASK, SUBTASK, TYPE, ISEXEC, the type values and the field tag are in other cases. The
    // stray line and lone </TASK> before the task are passed over. Only the version line must
    // match exactly.
    std::string text =
        "<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<InstallProject>\r\n"
        "<Version>Quillbundle5.40</Version>\r\n"
        "stray line\r\n</TASK>\r\n"
        "<TASK ID=\"2410\" TYPE=\"datasetting\" ISEXEC=\"0\">\r\n"
        "<SUBTASK ID=\"10001\" TYPE=\"getvalue\">\r\n<createuninstall1>1</createuninstall1>\r\n"
        "</SUBTASK>\r\n</TASK>\r\n</InstallProject>\r\n";
    WriteFile(dir.File("case.QBS"), text);
    ASSERT_TRUE(project.Load(dir.File("case.QBS")));
    ASSERT_EQ(project.GetTaskCount(), 1u);
    EXPECT_EQ(project.GetFieldValue(kTaskUninstall, stGetValue, ftCreateUnInstall1), "1");
}

// Cuts and breaks of a saved project: each is named, the project is unsaved and its file is
// never written over; another name takes the save.
TEST_F(ProjectFileTest, DamagedFilesAreNamedAndNeverWrittenOver)
{
    const std::string seedPath = dir.File("seed.QBS");
    project.SetFileName(seedPath);
    ASSERT_TRUE(project.Save());
    const std::string seed = ReadFile(seedPath);
    // Replaces the first `times` occurrences of `from`, searching on past each inserted text, so
    // that text is never matched again. Each case relies on the seed holding enough occurrences.
    auto replaced = [&seed](const std::string& from, const std::string& to, int times) {
        std::string text = seed;
        size_t at = 0;
        for (int i = 0; i < times; ++i) {
            at = text.find(from, at);
            text.replace(at, from.size(), to);
            at += to.size();
        }
        return text;
    };
    struct Case
    {
        const char* name;
        std::string text;
        DamageKind kind;
        const char* named; // a part of the description
    };
    const Case kCases[] = {
        {"cut in half", seed.substr(0, seed.size() / 2), DamageKind::MissingRootEnd, "</InstallProject>"},
        {"three broken task ends", replaced("</Task>\r\n", "</Tas\r\n", 3), DamageKind::TaskCutShort,
         "task 2401 (line 4) has no closing </Task> line"},
        {"text after the last task", replaced("</InstallProject>", "left over\r\n</InstallProject>", 1),
         DamageKind::StrayText, "outside"},
        {"a field line cut short", replaced("</ProjectName>", "", 1), DamageKind::LineCutShort,
         "of task 2401 is cut short"},
        {"a subtask without its end", replaced("</SubTask>\r\n", "", 1), DamageKind::SubTaskCutShort,
         "a subtask of task 2401 (line 5)"},
        {"no root start", replaced("<InstallProject>", "<Project>", 1), DamageKind::MissingRootStart,
         "line 2 is not <InstallProject>"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir.File("damaged.QBS");
        WriteFile(path, c.text);
        CInstallProject damaged;
        damaged.NewProject();
        // A damaged file still loads. Several kinds may be recorded, so the test only asks that
        // the expected kind is among them.
        ASSERT_TRUE(damaged.Load(path));
        const auto& damage = damaged.GetLoadDamage();
        EXPECT_TRUE(std::any_of(damage.begin(), damage.end(),
                                [&c](const ProjectDamage& d) { return d.kind == c.kind; }));
        EXPECT_NE(DescribeProjectDamage(damage).find(c.named), std::string::npos)
            << DescribeProjectDamage(damage);
        EXPECT_FALSE(damaged.IsSaved());
        EXPECT_TRUE(damaged.IsDamagedOriginal());

        std::string error;
        // A save over the damaged original is refused, its error names the path, and the file's
        // bytes stay as written.
        EXPECT_FALSE(damaged.Save(false, &error));
        EXPECT_NE(error.find(path), std::string::npos) << error;
        EXPECT_EQ(ReadFile(path), c.text);
        // The build's temporary copy is no save over the original.
        EXPECT_TRUE(damaged.Save(true, &error)) << error;

        // A save under another name succeeds, clears the recorded damage and marks the project
        // saved.
        damaged.SetFileName(dir.File("rescued.QBS"));
        EXPECT_TRUE(damaged.Save(false, &error)) << error;
        EXPECT_TRUE(damaged.GetLoadDamage().empty());
        EXPECT_TRUE(damaged.IsSaved());
    }
}

// Damage is judged by structure only: every version the upgrade reads, blank lines and the
// saved form itself are sound.
TEST_F(ProjectFileTest, SoundFilesOfEveryVersionHaveNoDamage)
{
    // The sound texts are each upgrade version, a legacy fixture, the example project, a fresh
    // save, that save with two extra blank lines, and a frame with no tasks. Each must give an
    // empty description.
    std::vector<std::string> texts;
    for (const char* version :
         {"<Version>Quillbundle5.0</Version>", "<Version>Quillbundle5.08</Version>",
          "<Version>Quillbundle5.10</Version>", "<Version>Quillbundle5.39</Version>", kCurrentVersionLine})
        texts.push_back(FileWithVersion(version, {kTaskProperties, kTaskFonts, kTaskNoCompress}));
    texts.push_back(ReadFile(std::string(QB_TEST_FIXTURES) + "projects/Legacy50.QBI"));
    texts.push_back(ReadFile(std::string(QB_SOURCE_DIR) + "examples/Demo/Demo.QBS"));
    project.SetFileName(dir.File("saved.QBS"));
    ASSERT_TRUE(project.Save());
    texts.push_back(ReadFile(dir.File("saved.QBS")));
    texts.push_back(texts.back() + "\r\n\r\n");
    texts.push_back(FileWithVersion(kCurrentVersionLine, {}));
    for (size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(i);
        WriteFile(dir.File("sound.QBS"), texts[i]);
        CInstallProject sound;
        sound.NewProject();
        ASSERT_TRUE(sound.Load(dir.File("sound.QBS")));
        EXPECT_EQ(DescribeProjectDamage(sound.GetLoadDamage()), "");
        EXPECT_FALSE(sound.IsDamagedOriginal());
    }
}

TEST_F(ProjectFileTest, ManyFaultsAreCountedAfterTheFirstFew)
{
    std::string text = FileWithVersion(kCurrentVersionLine, {});
    for (int i = 0; i < 7; ++i)
        text.insert(text.find("</InstallProject>"), "stray\r\n");
    WriteFile(dir.File("many.QBS"), text);
    ASSERT_TRUE(project.Load(dir.File("many.QBS")));
    ASSERT_EQ(project.GetLoadDamage().size(), 7u);
    const std::string description = DescribeProjectDamage(project.GetLoadDamage());
    EXPECT_NE(description.find("line 4 holds"), std::string::npos) << description;
    EXPECT_EQ(description.find("line 8 holds"), std::string::npos) << description;
    EXPECT_NE(description.find(" and 3 more"), std::string::npos) << description;
}

// A change on disk by someone else is seen, whether the file was rewritten in place or
// replaced; the project's own save is not a change.
TEST_F(ProjectFileTest, ChangesOnDiskAreSeen)
{
    const std::string path = dir.File("shared.QBS");
    project.SetFileName(path);
    // A project never read or saved here has no recorded state, so it reports no change.
    EXPECT_FALSE(project.HasChangedOnDisk()); // never read or saved here
    ASSERT_TRUE(project.Save());
    EXPECT_FALSE(project.HasChangedOnDisk());
    const std::string saved = ReadFile(path);

    // Rewritten in place with the same size: only the modification time tells.
    std::string edited = saved;
    // One byte is changed where the properties ID first appears, so the size stays the same.
    edited[edited.find(kTaskProperties)] = '9';
    {
        FILE* file = std::fopen(path.c_str(), "r+b");
        ASSERT_TRUE(file);
        std::fwrite(edited.data(), 1, edited.size(), file);
        std::fclose(file);
    }
    // Moving the modification time is the only sign of the in-place edit.
    ASSERT_TRUE(SetFileTimes(path, 2000000000, 123));
    EXPECT_TRUE(project.HasChangedOnDisk());
    // The project's own save records the new state, so the file no longer counts as changed.
    ASSERT_TRUE(project.Save());
    EXPECT_FALSE(project.HasChangedOnDisk());

    // Replaced by another file (an editor's or another program's save by rename).
    CInstallProject other;
    other.NewProject();
    ASSERT_TRUE(other.Load(path));
    // Marked unsaved so that Save really writes, replacing the file under the first project.
    other.SetSaved(false);
    ASSERT_TRUE(other.Save());
    EXPECT_TRUE(project.HasChangedOnDisk());
    // Reloading records the file's current state again.
    ASSERT_TRUE(project.Load(path));
    EXPECT_FALSE(project.HasChangedOnDisk());

    // A deleted file is no change to ask about: the save only makes it again.
    std::remove(path.c_str());
    EXPECT_FALSE(project.HasChangedOnDisk());
}

// A killed save leaves a hidden temporary file; the next open removes it when it is old and
// unlocked, and leaves every other file alone.
TEST_F(ProjectFileTest, OpeningRemovesStaleTemporaryFilesOfOurOwnPattern)
{
    const std::string path = dir.File("p.QBS");
    project.SetFileName(path);
    ASSERT_TRUE(project.Save());
    const std::string stale = dir.File(".~qbabc12345");
    const std::string fresh = dir.File(".~qbfresh123");
    // The foreign name is as old as the stale one and differs only in its letters, so age alone
    // does not decide removal.
    const std::string foreign = dir.File(".~qbNotOurs1");
    for (const std::string& file : {stale, fresh, foreign})
        WriteFile(file, "partial");
    // The stale and foreign files get a long-past time; the fresh one keeps the current time, as a
    // save in progress would.
    ASSERT_TRUE(SetFileTimes(stale, 1000000000, 0));
    ASSERT_TRUE(SetFileTimes(foreign, 1000000000, 0));

    CInstallProject opened;
    opened.NewProject();
    // Only loading the project in that folder triggers the cleanup checked below.
    ASSERT_TRUE(opened.Load(path));
    EXPECT_EQ(GetFileKind(stale), FileKind::Missing);
    EXPECT_EQ(GetFileKind(fresh), FileKind::Regular);
    EXPECT_EQ(GetFileKind(foreign), FileKind::Regular);
}

} // namespace
} // namespace qb

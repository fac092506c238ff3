// The wizard's pages and the texts of their tasks.
#include "runtime/WizardPlan.h"

#include "project/DefaultTasks.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace qb {
namespace {

// A ShowDialogBox task with IsExec "1" or "0" and the given sub-task XML as its body.
std::string Task(const char* id, bool isExec, const std::string& subTasks)
{
    return std::string("<Task ID=\"") + id + "\" Type=\"ShowDialogBox\" IsExec=\"" + (isExec ? "1" : "0") +
           "\">\r\n" + subTasks + "</Task>\r\n";
}

// An Options sub-task whose IsShow text is taken as given, so the tests can also pass a value
// other than "0" or "1".
std::string Options(const char* isShow)
{
    return std::string("<SubTask ID=\"10009\" Type=\"Options\">\r\n<IsShow>") + isShow +
           "</IsShow>\r\n</SubTask>\r\n";
}

// Wraps the task XML in an InstallProject document with a version line and parses it into a new
// project.
CInstallProject MakeScript(const std::string& tasks)
{
    CInstallProject project(true);
    project.ParseProjectText("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<InstallProject>\r\n"
                             "<Version>Quillbundle5.40</Version>\r\n" +
                                 tasks + "</InstallProject>\r\n",
                             false, 0);
    return project;
}

// PlanWizardPages must list pages in a fixed order. The Progress page appears in every case, even
// with no tasks at all, and the NoSettings task adds no page. With all three inputs true, the
// Language, Licence and Readme pages appear; with all false they are gone even though their tasks
// are shown. An Options IsShow of "1" shows a page whatever IsExec says, and any other IsShow
// value hides it. Without Options, IsExec decides.
TEST(WizardPlanTest, ShowsThePagesWhoseTasksAreShownInOrder)
{
    const std::string all = Task(kTaskWelcome, true, Options("1")) + Task(kTaskLicence, true, Options("1")) +
                            Task(kTaskReadme, true, Options("1")) +
                            Task(kTaskProgramFolder, true, Options("1")) +
                            Task(kTaskInstallPath, true, Options("1")) + Task(kTaskNoSettings, true, "") +
                            Task(kTaskFinish1, true, Options("1")) + Task(kTaskFinish2, true, Options("1"));
    using P = WizardPage;
    struct Case
    {
        const char* name;
        std::string tasks;
        // The three values the plan takes besides the script, given in order.
        WizardInputs inputs;
        std::vector<WizardPage> pages;
    };
    const Case kCases[] = {
        {"every page",
         all,
         {true, true, true},
         {P::Language, P::Welcome, P::Licence, P::Readme, P::ProgramFolder, P::InstallPath, P::Progress,
          P::FinishOne, P::FinishTwo}},
        {"documents missing",
         all,
         {false, false, false},
         {P::Welcome, P::ProgramFolder, P::InstallPath, P::Progress, P::FinishOne, P::FinishTwo}},
        {"IsShow decides over IsExec",
         Task(kTaskWelcome, true, Options("0")) + Task(kTaskProgramFolder, false, Options("1")) +
             Task(kTaskFinish1, true, Options("x")),
         {false, true, true},
         {P::ProgramFolder, P::Progress}},
        {"IsExec without Options",
         Task(kTaskWelcome, true, "") + Task(kTaskFinish2, false, ""),
         {},
         {P::Welcome, P::Progress}},
        {"no page tasks at all", "", {}, {P::Progress}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PlanWizardPages(MakeScript(c.tasks), c.inputs), c.pages);
    }
}

// A minimal English section holding only the texts these tests look up. ProjectName defaults to
// "this software" until a project sets its own.
CInstallerTexts EnglishTexts()
{
    CInstallerTexts texts;
    texts.Parse(
        "[409]\r\nProjectName=this software\r\nLaunchApplication=Run |ProjectName|\r\n"
        "GotoHomePage=Visit the |ProjectName| home page\r\nCreateToDesktop=Create a shortcut on the "
        "desktop\r\n"
        "ChangePathSubject=Choose Install Location\r\nChangePathDesc=Choose the folder for |ProjectName|.\r\n"
        "ChangePathDesc2=Setup will install |ProjectName| below.\r\n");
    return texts;
}

// Every RunApp sub-task of the second finish task becomes an action, even one with no file, so
// there are four. A bracketed name known to the texts is replaced by its text, and |ProjectName|
// inside it then reads Demo. Brackets the texts do not know, such as "[notes]" or "[NoSuchText]",
// are kept as written.
TEST(WizardPlanTest, LabelsActionsAndOptionalShortcutsInTheLanguage)
{
    const std::string tasks =
        "<Task ID=\"2401\" Type=\"DataSetting\" IsExec=\"0\">\r\n<SubTask ID=\"10001\" "
        "Type=\"GetAllVar\">\r\n"
        "<ProjectName>Demo</ProjectName>\r\n</SubTask>\r\n</Task>\r\n" +
        Task(kTaskFinish2, true,
             "<SubTask ID=\"10003\" Type=\"RunApp\">\r\n<Description>[LaunchApplication]</Description>\r\n"
             "<File>demo.exe</File>\r\n<Folder>[InstallDir]\\bin</Folder>\r\n<AppParameter>/first</"
             "AppParameter>\r\n"
             "</SubTask>\r\n"
             "<SubTask ID=\"10004\" Type=\"RunApp\">\r\n<Description>[GotoHomePage]</Description>\r\n"
             "<File>https://example.org/</File>\r\n<Folder></Folder>\r\n<AppParameter></AppParameter>\r\n</"
             "SubTask>\r\n"
             "<SubTask ID=\"10005\" Type=\"RunApp\">\r\n<Description>Read [notes] of "
             "|ProjectName|</Description>\r\n"
             "<File>notes.txt</File>\r\n</SubTask>\r\n"
             "<SubTask ID=\"10006\" "
             "Type=\"RunApp\">\r\n<Description>[NoSuchText]</Description>\r\n</SubTask>\r\n");
    const CInstallProject script = MakeScript(tasks);
    CInstallerTexts texts = EnglishTexts();
    // Copies the project name "Demo" from the GetAllVar sub-task into the texts, in place of "this
    // software".
    SetProjectValues(script, texts);

    const std::vector<FinishAction> actions = ListFinishActions(script, texts);
    ASSERT_EQ(actions.size(), 4u);
    EXPECT_EQ(actions[0].label, "Run Demo");
    EXPECT_EQ(actions[0].file, "demo.exe");
    EXPECT_EQ(actions[0].folder, "[InstallDir]\\bin");
    EXPECT_EQ(actions[0].parameters, "/first");
    EXPECT_TRUE(actions[0].checked);
    EXPECT_EQ(actions[1].label, "Visit the Demo home page");
    EXPECT_EQ(actions[2].label, "Read [notes] of Demo");
    EXPECT_EQ(actions[3].label, "[NoSuchText]");

    // A known bracketed name gives that text. An empty first argument falls back to the second
    // with |ProjectName| filled in. An unknown bracket such as "[it]" stays as written.
    EXPECT_EQ(OptionalShortcutLabel("[CreateToDesktop]", "Demo", texts), "Create a shortcut on the desktop");
    EXPECT_EQ(OptionalShortcutLabel("", "|ProjectName| help", texts), "Demo help");
    EXPECT_EQ(OptionalShortcutLabel("Add [it]", "Demo", texts), "Add [it]");
}

// The ShowTopFrame sub-task gives the subject and description. Each Description of the GetValue
// sub-task becomes one line, in order, with |Name| looked up and plain text kept. A task missing
// from the script gives no lines.
TEST(WizardPlanTest, FillsThePageTextsOfATask)
{
    const CInstallProject script = MakeScript(
        Task(kTaskInstallPath, true,
             "<SubTask ID=\"10001\" Type=\"ShowTopFrame\">\r\n<Subject>|ChangePathSubject|</Subject>\r\n"
             "<Description>|ChangePathDesc|</Description>\r\n</SubTask>\r\n"
             "<SubTask ID=\"10002\" Type=\"GetValue\">\r\n<Description>|ChangePathDesc2|</Description>\r\n"
             "<Description>typed by hand</Description>\r\n</SubTask>\r\n"));
    CInstallerTexts texts = EnglishTexts();
    SetProjectValues(script, texts); // no project name: the language's own text
    const PageTexts page = GetPageTexts(script, kTaskInstallPath, texts);
    EXPECT_EQ(page.subject, "Choose Install Location");
    EXPECT_EQ(page.description, "Choose the folder for this software.");
    EXPECT_EQ(page.lines,
              (std::vector<std::string>{"Setup will install this software below.", "typed by hand"}));
    EXPECT_TRUE(GetPageTexts(script, kTaskProgramFolder, texts).lines.empty());

    // The count rounds up to whole megabytes: 0 bytes give 0, 1 byte gives 1, 1048576 bytes give
    // 1, and one byte more gives 2.
    EXPECT_EQ(ToMegabytes(0), 0u);
    EXPECT_EQ(ToMegabytes(1), 1u);
    EXPECT_EQ(ToMegabytes(1024 * 1024), 1u);
    EXPECT_EQ(ToMegabytes(1024 * 1024 + 1), 2u);
}

// The last page asks what to do when Setup closes only when it offers something to choose.
TEST(WizardPlanTest, TheLastPageAsksOnlyAboveChoices)
{
    // With no choices the intro is empty, and with one it is the page's first line. A page without
    // lines gives an empty intro even with two choices.
    PageTexts page;
    page.lines = {"Choose what to do when Setup closes, then click Finish."};
    EXPECT_EQ(FinishTwoIntro(page, 0), "");
    EXPECT_EQ(FinishTwoIntro(page, 1), page.lines[0]);
    EXPECT_EQ(FinishTwoIntro(PageTexts(), 2), "");
}

// After failed steps the progress page names them, in the language, instead of saying that all
// went well.
TEST(WizardPlanTest, TheOutcomeNamesTheStepsThatFailed)
{
    // Each case reads a real language file. The failed step names are shown in that language's
    // words, in the order given and joined by that language's separator. With no failures, the
    // subject and status say the install went well.
    struct Case
    {
        const char* code;
        std::vector<std::string> failed;
        const char* subject;
        const char* status;
    };
    const Case kCases[] = {
        {"409", {}, "Setup Complete", "Demo has been installed on your computer."},
        {"409",
         {"StepComponents"},
         "Setup Finished with Errors",
         "Demo has been installed, but some steps failed: components. You can uninstall it, or run Setup "
         "again."},
        {"409",
         {"StepShortcuts", "StepFonts"},
         "Setup Finished with Errors",
         "Demo has been installed, but some steps failed: shortcuts, fonts. You can uninstall it, or run "
         "Setup "
         "again."},
        {"804",
         {"StepRegistry", "StepComponents"},
         "安装已完成，但有错误",
         "Demo已安装，但以下步骤失败：注册表项、组件。您可以卸载它，或重新运行安装程序。"},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.status);
        CInstallerTexts texts;
        ASSERT_TRUE(texts.Parse(
            test::ReadFile(std::string(QB_SOURCE_DIR) + "data/Config/Installer-" + c.code + ".ini")));
        // Sets the project name so the status sentence names Demo.
        texts.SetValue("ProjectName", "Demo");
        const InstallOutcome outcome = DescribeInstallOutcome(c.failed, texts);
        EXPECT_EQ(outcome.subject, c.subject);
        EXPECT_EQ(outcome.status, c.status);
    }
}

} // namespace
} // namespace qb

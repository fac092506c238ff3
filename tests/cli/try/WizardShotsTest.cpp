// The plan of try's walk through the wizard: languages, pages as the wizard shows them, names.
#include "cli/try/WizardShots.h"
#include "cli/try/TryReport.h"

#include "package/PackageLayout.h"
#include "project/DefaultTasks.h"

#include <gtest/gtest.h>

namespace qb::cli {
namespace {

// Builds the XML of one ShowDialogBox task. IsExec becomes "1" or "0", and an Options subtask
// carrying IsShow is added only when isShow is not null. Task("X", false, nullptr), for example,
// gives just the opening Task tag with IsExec="0" and its closing tag, each ended by CRLF.
std::string Task(const char* id, bool isExec, const char* isShow)
{
    std::string options = isShow ? std::string("<SubTask ID=\"10009\" Type=\"Options\">\r\n<IsShow>") +
                                       isShow + "</IsShow>\r\n</SubTask>\r\n"
                                 : std::string();
    return std::string("<Task ID=\"") + id + "\" Type=\"ShowDialogBox\" IsExec=\"" + (isExec ? "1" : "0") +
           "\">\r\n" + options + "</Task>\r\n";
}

// Wraps the tasks in an InstallProject document with a Version element and parses it.
// PlanShotPages then sees the tasks as a parsed script would hold them.
CInstallProject MakeScript(const std::string& tasks)
{
    CInstallProject project(true);
    project.ParseProjectText("<?xml version=\"1.0\" encoding=\"GB2312\"?>\r\n<InstallProject>\r\n"
                             "<Version>Quillbundle5.40</Version>\r\n" +
                                 tasks + "</InstallProject>\r\n",
                             false, 0);
    return project;
}

// Turns each planned walk into "name locale", with " choice" added when the wizard is to ask. A
// whole plan then compares as one vector of strings.
std::vector<std::string> Names(const std::vector<ShotLanguage>& walks)
{
    std::vector<std::string> names;
    for (const ShotLanguage& walk : walks)
        names.push_back(walk.name + " " + walk.locale + (walk.choice ? " choice" : ""));
    return names;
}

TEST(WizardShotsTest, WalksEnglishAndChineseWhenCarriedElseTheWizardsOwnPick)
{
    struct Case
    {
        const char* carried;
        std::vector<std::string> walks;
    };
    // The order of the carried list does not matter: "804,404,409" still walks English before
    // Chinese. "0804" shows that a leading zero is read past. "x,,409" shows that unreadable and
    // empty entries are skipped rather than failing the plan. An empty list plans no walk at all.
    const Case kCases[] = {
        {"804,404,409", {"en C.UTF-8", "zh zh_CN.UTF-8"}},
        {"409", {"en C.UTF-8"}},
        {"0804", {"zh zh_CN.UTF-8"}},
        // Traditional Chinese alone: a Simplified Chinese user gets it as the nearest language.
        {"404", {"zh zh_CN.UTF-8"}},
        {"809", {"en C.UTF-8"}},
        // Neither: the only language is taken; of several the wizard asks first.
        {"407", {"407 C.UTF-8"}},
        {"407,40c", {"407 C.UTF-8 choice"}},
        {"", {}},
        {"x,,409", {"en C.UTF-8"}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.carried);
        EXPECT_EQ(Names(PlanShotLanguages(c.carried)), c.walks);
    }
}

TEST(WizardShotsTest, PlansThePagesTheWizardShows)
{
    // The settings task has no IsShow subtask, and no page of its own appears for it below. The
    // Progress page still shows in the third case, which has no such task.
    const std::string all = Task(kTaskWelcome, true, "1") + Task(kTaskLicence, true, "1") +
                            Task(kTaskReadme, true, "1") + Task(kTaskProgramFolder, true, "1") +
                            Task(kTaskInstallPath, true, "1") + Task(kTaskNoSettings, true, nullptr) +
                            Task(kTaskFinish1, true, "1") + Task(kTaskFinish2, true, "1");
    const ShotLanguage english{"en", "C.UTF-8", false};
    const ShotLanguage asked{"407", "C.UTF-8", true};
    using P = WizardPage;
    struct Case
    {
        const char* name;
        std::string tasks;
        ShotLanguage language;
        bool documents;
        std::vector<WizardPage> pages;
    };
    // The Language page comes first only for a walk whose language has choice set, and documents
    // false drops the Licence and Readme pages. In the third case, Welcome's IsShow "0" hides it
    // although IsExec is set. InstallPath, with no IsShow, is shown by its IsExec, and FinishOne's
    // IsExec "0" hides it.
    const Case kCases[] = {
        {"every page",
         all,
         asked,
         true,
         {P::Language, P::Welcome, P::Licence, P::Readme, P::ProgramFolder, P::InstallPath, P::Progress,
          P::FinishOne, P::FinishTwo}},
        {"documents the package lacks are not shown",
         all,
         english,
         false,
         {P::Welcome, P::ProgramFolder, P::InstallPath, P::Progress, P::FinishOne, P::FinishTwo}},
        {"IsShow decides, else IsExec; the progress page always",
         Task(kTaskWelcome, true, "0") + Task(kTaskInstallPath, true, nullptr) +
             Task(kTaskFinish1, false, nullptr),
         english,
         true,
         {P::InstallPath, P::Progress}},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        // The same flag is passed for both document arguments, so each case has both documents or
        // neither.
        EXPECT_EQ(PlanShotPages(MakeScript(c.tasks), c.language, c.documents, c.documents), c.pages);
    }
}

TEST(WizardShotsTest, NamesSayLanguageOrderAndPage)
{
    // The order is padded to two digits and the page name is written in lower case with hyphens;
    // 12 needs no padding.
    EXPECT_EQ(ShotFileName("en", 1, WizardPage::Welcome), "en-01-welcome.png");
    EXPECT_EQ(ShotFileName("zh", 5, WizardPage::InstallPath), "zh-05-install-path.png");
    EXPECT_EQ(ShotFileName("407", 12, WizardPage::FinishTwo), "407-12-finish-two.png");
    // Only the licence needs more than Next: it is accepted first.
    EXPECT_EQ(ShotPageKeys(WizardPage::Licence), (std::vector<std::string>{"alt+a", "Return"}));
    EXPECT_EQ(ShotPageKeys(WizardPage::Progress), (std::vector<std::string>{"Return"}));
}

TEST(WizardShotsTest, FindsTheDocumentsAmongTheSideFiles)
{
    // Makes a record with only its target and its one-character flag set.
    auto record = [](const std::string& target, char flag) {
        FileRecord r;
        r.target = target;
        r.flag = std::string(1, flag);
        return r;
    };
    ValidatedPackage package;
    package.records = {record("[TempFileDir]\\~quillbundle-softdoc.htm", kFlagSideFile),
                       record("[InstallDir]\\~Quillbundle-SoftReadme.MHT", kFlagFile)};
    // Only the first record is a side file under TempFileDir, and the soft doc is found from it
    // alone.
    EXPECT_TRUE(CarriesDocument(package, kSideSoftDoc));
    // A file of the author's own with the readme's name is no readme of the installer.
    EXPECT_FALSE(CarriesDocument(package, kSideSoftReadme));
    package.records.push_back(record("[TempFileDir]\\~Quillbundle-SoftReadme.MHT", kFlagSideFile));
    EXPECT_TRUE(CarriesDocument(package, kSideSoftReadme));
}

TEST(WizardShotsTest, AWalkThatStopsFailsTheRun)
{
    TryReport report;
    report.installExitCode = 0;
    report.entries.push_back({});
    report.uninstallRan = true;
    report.uninstallExitCode = 0;
    ASSERT_TRUE(report.Passed());
    // The first four fields give a passing report; a non-empty shotsProblem alone then fails it.
    report.shotsProblem = "the wizard's page 3 (licence) did not appear (language en)";
    EXPECT_FALSE(report.Passed());
}

} // namespace
} // namespace qb::cli

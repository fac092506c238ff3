// The six installer page dialogs: load, the recipe each save writes, the checks that refuse a
// save, the file pickers and the menu commands that open them.
#include "UiTestSupport.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/ChangeInstallPath.h"
#include "ui/dialogs/CustomWelcomeWnd.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/FilePageForm.h"
#include "ui/dialogs/ProgramFolder.h"
#include "ui/dialogs/ReadSoftDoc.h"
#include "ui/dialogs/SettingsDialogs.h"
#include "ui/dialogs/ShowFinishOne.h"
#include "ui/dialogs/ShowFinishTwo.h"
#include "ui/dialogs/ShowReadme.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/Main.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolButton>

using namespace qb;
using namespace qb::ui;

namespace {

// Returns a task's XML as a freshly created project writes it. Saved tasks are compared against
// this.
std::string TemplateTask(const char* taskId)
{
    CInstallProject fresh;
    fresh.NewProject();
    return fresh.FindTask(taskId)->ToXml();
}

// The dialog of a menu item on a project, shown as the window would show it.
QPointer<TInstallerPageForm> Open(const char* menuItem, CInstallProject& project)
{
    // CreateSettingsDialog picks the dialog by menu item name. The returned QPointer becomes null
    // once the dialog is deleted, which the close tests wait for.
    auto* dialog = qobject_cast<TInstallerPageForm*>(CreateSettingsDialog(QLatin1String(menuItem), project));
    dialog->show();
    return dialog;
}

// Spoils a task the way an older or hand-edited file might: other subtask IDs, a changed
// variable reference and a subtask no recipe writes.
void Spoil(CInstallProject& project, const char* taskId)
{
    // Every subtask ID becomes "777", a ShowText subtask with ID 10009 is appended, and the first
    // field of the first subtask, if there is one, gets a new value.
    CTask* task = project.FindTask(taskId);
    for (size_t i = 0; i < task->GetSubTaskCount(); ++i)
        task->GetSubTask(i)->SetID("777");
    CSubTask extra;
    extra.SetID("10009");
    extra.SetType(stShowText);
    extra.AddField(ftContent, "left over");
    task->AddSubTask(extra);
    if (CTaskField* first = task->GetSubTask(0)->GetField(0))
        first->SetValue("|Changed|");
}

// Returns the IsShow field of the task's Options subtask. The tests expect "1" for a shown page
// and "0" for a hidden one.
std::string Options(const CInstallProject& project, const char* taskId)
{
    return project.GetFieldValue(taskId, stOptions, ftIsShow);
}

} // namespace

// Each test function and data row gets a fresh UiTestEnvironment, so message counts start at zero.
class InstallerDialogsTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

private slots:
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    // One row per dialog: the menu item that opens it and the task it edits.
    void savingRewritesTheWholeTask_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("taskId");
        QTest::newRow("welcome") << "muWelcomeDialog" << kTaskWelcome;
        QTest::newRow("licence") << "muLicenseDialog" << kTaskLicence;
        QTest::newRow("readme") << "muReadmeDialog" << kTaskReadme;
        QTest::newRow("program folder") << "muProgramFolderDialog" << kTaskProgramFolder;
        QTest::newRow("install path") << "muInstallFolderDialog" << kTaskInstallPath;
        QTest::newRow("reboot") << "muInstallFinishedDialog1" << kTaskFinish1;
    }
    void savingRewritesTheWholeTask()
    {
        // The recipes are those of the default template: a spoiled task comes back as the
        // template wrote it, subtasks numbered from 10001 however often it is saved.
        QFETCH(QString, menuItem);
        QFETCH(QString, taskId);
        const std::string id = taskId.toStdString();
        const QByteArray item = menuItem.toLatin1();
        CInstallProject project;
        project.NewProject();
        Spoil(project, id.c_str());
        // Two rounds: the second save of an already rewritten task must give the same XML, so
        // numbering starts from 10001 on each save instead of carrying on. Marking the project
        // saved in each round shows that a save marks it changed even when the content is
        // unchanged.
        for (int round = 0; round < 2; ++round) {
            project.SetSaved(true);
            QPointer<TInstallerPageForm> dialog = Open(item.constData(), project);
            QCOMPARE(dialog->TaskID(), id);
            QVERIFY(dialog->onSaveClicked());
            // A successful save hides the dialog.
            QVERIFY(!dialog->isVisible());
            QCOMPARE(project.FindTask(id.c_str())->ToXml(), TemplateTask(id.c_str()));
            QVERIFY(!project.IsSaved());
        }
        QVERIFY(m_env->messages.shown.empty());
    }

    void isExecFollowsIsShow_data() { savingRewritesTheWholeTask_data(); }
    void isExecFollowsIsShow()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, taskId);
        const std::string id = taskId.toStdString();
        const QByteArray item = menuItem.toLatin1();
        CInstallProject project;
        project.NewProject();
        project.FindTask(kTaskLicence)->SetIsExec(false);
        // Each round toggles the box, so the second round undoes the first and both directions are
        // checked.
        for (int round = 0; round < 2; ++round) {
            QPointer<TInstallerPageForm> dialog = Open(item.constData(), project);
            const bool wasShown = dialog->IsShow()->isChecked();
            QCOMPARE(wasShown, Options(project, id.c_str()) == "1");
            // The label beside the box toggles it; the licence and readme pages, once shown,
            // need their document.
            QTest::mouseClick(dialog->ShowLabel(), Qt::LeftButton);
            QCOMPARE(dialog->IsShow()->isChecked(), !wasShown);
            // Only the licence and readme dialogs have these edits. A shown page without a
            // document refuses the save, as refusedSaves checks.
            if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("SoftDocFileName")))
                file->setText(QStringLiteral("licence.htm"));
            if (auto* file = dialog->findChild<QLineEdit*>(QStringLiteral("ReadmeFileName")))
                file->setText(QStringLiteral("readme.htm"));
            QVERIFY(dialog->onSaveClicked());
            // IsExec and the Options IsShow value both follow the new state of the box.
            QCOMPARE(project.FindTask(id.c_str())->GetIsExec(), !wasShown);
            QCOMPARE(Options(project, id.c_str()), std::string(wasShown ? "0" : "1"));
        }
    }

    void clickingTheLabelTwiceLeavesTheBoxAsItWas()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TInstallerPageForm> dialog = Open("muProgramFolderDialog", project);
        QVERIFY(dialog->IsShow()->isChecked());
        QTest::mouseClick(dialog->ShowLabel(), Qt::LeftButton);
        QTest::mouseClick(dialog->ShowLabel(), Qt::LeftButton);
        QVERIFY(dialog->IsShow()->isChecked());
        // Closing without saving leaves the project marked saved. The dialog is deleted later, so
        // QTRY_VERIFY waits for the pointer to clear.
        dialog->onCloseClicked();
        QVERIFY(project.IsSaved());
        QTRY_VERIFY(dialog.isNull());
    }

    // The test expects "M" when the name ends in "mht" in any letter case, even when there is no
    // dot, and "S" otherwise, including for names shorter than three characters.
    void documentFileType_data()
    {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("fileType");
        QTest::newRow("mht") << "C:\\docs\\licence.mht"
                             << "M";
        QTest::newRow("MHT") << "LICENCE.MHT"
                             << "M";
        QTest::newRow("Mht") << "a.Mht"
                             << "M";
        QTest::newRow("htm") << "licence.htm"
                             << "S";
        QTest::newRow("html") << "licence.html"
                              << "S";
        QTest::newRow("name is mht") << "mht"
                                     << "M";
        QTest::newRow("shorter than three") << "ht"
                                            << "S";
    }
    void documentFileType()
    {
        QFETCH(QString, fileName);
        QFETCH(QString, fileType);
        // Both document dialogs are checked against a fresh project each. They store under
        // different subtask types, chosen at 648.
        for (const char* item : {"muLicenseDialog", "muReadmeDialog"}) {
            CInstallProject project;
            project.NewProject();
            QPointer<TInstallerPageForm> dialog = Open(item, project);
            const char* id = item == std::string("muLicenseDialog") ? kTaskLicence : kTaskReadme;
            const std::uint8_t type = id == std::string(kTaskLicence) ? stShowSoftDoc : stShowReadme;
            dialog->IsShow()->setChecked(true);
            qobject_cast<TFilePageForm*>(dialog)->FileEdit()->setText(fileName);
            QVERIFY(dialog->onSaveClicked());
            QCOMPARE(project.GetFieldValue(id, type, ftFileType), fileType.toStdString());
            QCOMPARE(project.GetFieldValue(id, type, ftFile), fileName.toStdString());
        }
    }

    // A hidden licence saves without a document. The file stays empty and the type falls back to
    // "S".
    void hiddenLicenceNeedsNoDocument()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TInstallerPageForm> dialog = Open("muLicenseDialog", project);
        QVERIFY(!dialog->IsShow()->isChecked()); // the template hides the licence page
        QVERIFY(dialog->onSaveClicked());
        QVERIFY(!project.FindTask(kTaskLicence)->GetIsExec());
        QCOMPARE(Options(project, kTaskLicence), std::string("0"));
        QCOMPARE(project.GetFieldValue(kTaskLicence, stShowSoftDoc, ftFile), std::string());
        QCOMPARE(project.GetFieldValue(kTaskLicence, stShowSoftDoc, ftFileType), std::string("S"));
    }

    // An empty document on a shown page is refused without a message. A bar, quote, question mark
    // or greater-than sign in a file name is refused with the InputError message.
    void refusedSaves_data()
    {
        QTest::addColumn<QString>("menuItem");
        QTest::addColumn<QString>("fileEdit");
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<bool>("message");
        QTest::newRow("shown licence without document") << "muLicenseDialog"
                                                        << "SoftDocFileName"
                                                        << "" << false;
        QTest::newRow("licence with a bar") << "muLicenseDialog"
                                            << "SoftDocFileName"
                                            << "a|b.htm" << true;
        QTest::newRow("shown readme without document") << "muReadmeDialog"
                                                       << "ReadmeFileName"
                                                       << "" << false;
        QTest::newRow("readme with a quote") << "muReadmeDialog"
                                             << "ReadmeFileName"
                                             << "\"r\".htm" << true;
        QTest::newRow("welcome picture with ?") << "muWelcomeDialog"
                                                << "BitmapFileName"
                                                << "pic?.bmp" << true;
        QTest::newRow("welcome picture with >") << "muWelcomeDialog"
                                                << "BitmapFileName"
                                                << "a>b.bmp" << true;
    }
    void refusedSaves()
    {
        QFETCH(QString, menuItem);
        QFETCH(QString, fileEdit);
        QFETCH(QString, fileName);
        QFETCH(bool, message);
        CInstallProject project;
        project.NewProject();
        // The text snapshot proves that a refused save changes nothing in the project.
        const std::string before = project.ToText();
        QPointer<TInstallerPageForm> dialog = Open(menuItem.toLatin1().constData(), project);
        dialog->IsShow()->setChecked(true);
        auto* edit = dialog->findChild<QLineEdit*>(fileEdit);
        edit->setText(fileName);
        // A refused save keeps the dialog open and the typed text in place.
        QVERIFY(!dialog->onSaveClicked());
        QVERIFY(dialog->isVisible());
        QCOMPARE(edit->text(), fileName);
        QCOMPARE(project.ToText(), before);
        QVERIFY(project.IsSaved());
        QCOMPARE(m_env->messages.shown.size(), size_t(message ? 1 : 0));
        if (message)
            QCOMPARE(m_env->messages.shown[0].text, GetResourceText(ResourceSection::Dialog, "InputError"));
        // Closes without saving, so the next row starts without this dialog.
        dialog->onCloseClicked();
    }

    // The picture path is stored, read back when the dialog opens again, and cleared to an empty
    // value. The page stays shown ("1") throughout.
    void theWelcomePictureIsStoredAndMayBeEmpty()
    {
        CInstallProject project;
        project.NewProject();
        QPointer<TInstallerPageForm> dialog = Open("muWelcomeDialog", project);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("BitmapFileName"));
        edit->setText(QStringLiteral("C:\\art\\welcome.bmp"));
        QVERIFY(dialog->onSaveClicked());
        QCOMPARE(project.GetFieldValue(kTaskWelcome, stShowBitmap, ftFile),
                 std::string("C:\\art\\welcome.bmp"));
        dialog = Open("muWelcomeDialog", project);
        QCOMPARE(dialog->findChild<QLineEdit*>(QStringLiteral("BitmapFileName"))->text(),
                 QStringLiteral("C:\\art\\welcome.bmp"));
        dialog->findChild<QLineEdit*>(QStringLiteral("BitmapFileName"))->clear();
        QVERIFY(dialog->onSaveClicked());
        QCOMPARE(project.GetFieldValue(kTaskWelcome, stShowBitmap, ftFile), std::string());
        QCOMPARE(Options(project, kTaskWelcome), std::string("1"));
    }

    void loadReadsTheFieldsOfTheTask()
    {
        CInstallProject project;
        project.NewProject();
        // Two File fields in one subtask: the welcome page takes the first, the licence the last.
        for (const char* id : {kTaskWelcome, kTaskLicence}) {
            CTask* task = project.FindTask(id);
            for (size_t i = 0; i < task->GetSubTaskCount(); ++i) {
                CSubTask* subTask = task->GetSubTask(i);
                if (subTask->GetType() == stShowBitmap || subTask->GetType() == stShowSoftDoc) {
                    // Clear removes the subtask's fields, so each subtask holds exactly the two
                    // File fields.
                    subTask->Clear();
                    subTask->AddField(ftFile, "first.bmp");
                    subTask->AddField(ftFile, "second.bmp");
                }
            }
        }
        QPointer<TInstallerPageForm> welcome = Open("muWelcomeDialog", project);
        QCOMPARE(welcome->findChild<QLineEdit*>(QStringLiteral("BitmapFileName"))->text(),
                 QStringLiteral("first.bmp"));
        QPointer<TInstallerPageForm> licence = Open("muLicenseDialog", project);
        QCOMPARE(licence->findChild<QLineEdit*>(QStringLiteral("SoftDocFileName"))->text(),
                 QStringLiteral("second.bmp"));

        // The reboot page: unchecked without an Options subtask, checked by IsShow "1" only.
        CTask* reboot = project.FindTask(kTaskFinish1);
        // The rebuilt task keeps only the first subtask of the reboot task. The test expects the
        // box unchecked, as it is without an Options subtask.
        CTask withoutOptions;
        withoutOptions.SetID(kTaskFinish1);
        withoutOptions.SetType(ttShowDialogBox);
        withoutOptions.AddSubTask(*reboot->GetSubTask(0));
        project.ReplaceTask(withoutOptions);
        QVERIFY(!Open("muInstallFinishedDialog1", project)->IsShow()->isChecked());
        // Only the exact value "1" checks the box, so "yes" leaves it unchecked just as "0" does.
        for (const char* value : {"1", "yes", "0"}) {
            CSubTask options;
            options.SetID("10003");
            options.SetType(stOptions);
            options.AddField(ftIsShow, value);
            CTask task = withoutOptions;
            task.AddSubTask(options);
            project.ReplaceTask(task);
            QCOMPARE(Open("muInstallFinishedDialog1", project)->IsShow()->isChecked(),
                     value == std::string("1"));
        }
        // The dialogs opened inside the checks above are not kept in variables, so they are closed
        // here.
        test::CloseOpenForms();
    }

    void withoutItsTaskTheDialogShowsItsDesignAndChangesNothing()
    {
        CInstallProject project;
        project.NewProject();
        CInstallProject other;
        other.NewProject();
        project.ClearTasks();
        // Copies every task except the reboot and welcome tasks into the emptied project, through
        // CopyFrom into new CTask objects.
        for (size_t i = 0; i < other.GetTaskCount(); ++i)
            if (other.GetTask(i)->GetID() != kTaskFinish1 && other.GetTask(i)->GetID() != kTaskWelcome) {
                auto copy = std::make_unique<CTask>();
                copy->CopyFrom(*other.GetTask(i));
                project.AddTask(std::move(copy));
            }
        project.SetSaved(true);
        const std::string before = project.ToText();
        QPointer<TInstallerPageForm> reboot = Open("muInstallFinishedDialog1", project);
        // Without its task, the reboot box starts unchecked and the welcome box checked. Both
        // saves succeed, yet the project text and its saved mark stay unchanged.
        QVERIFY(!reboot->IsShow()->isChecked());
        QVERIFY(reboot->onSaveClicked());
        QPointer<TInstallerPageForm> welcome = Open("muWelcomeDialog", project);
        QVERIFY(welcome->IsShow()->isChecked());
        QVERIFY(welcome->onSaveClicked());
        QCOMPARE(project.ToText(), before);
        QVERIFY(project.IsSaved());
    }

    void theFileButtonsPickAFile()
    {
        CInstallProject project;
        project.NewProject();
        test::ScriptedFileChooser chooser;
        // The answers are used in order: a file, an empty answer that acts as a cancel, and a name
        // with angle brackets that is refused with one message.
        chooser.answers = {
            {QStringLiteral("/home/a/licence.mht")}, {}, {QStringLiteral("/home/a/<odd>.htm")}};
        QPointer<TInstallerPageForm> dialog = Open("muLicenseDialog", project);
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("SoftDocFileName"));
        auto* button = dialog->findChild<QToolButton*>(QStringLiteral("Button2"));
        button->click();
        QCOMPARE(edit->text(), QStringLiteral("/home/a/licence.mht"));
        QCOMPARE(chooser.requests[0].title,
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "LicenseFileSelect")));
        // The licence chooser offers html, htm and mht files in a single pattern part.
        QVERIFY(chooser.requests[0].filter.endsWith(QStringLiteral("|*.html;*.htm;*.mht")));
        button->click(); // cancelled: the edit keeps its text
        QCOMPARE(edit->text(), QStringLiteral("/home/a/licence.mht"));
        button->click(); // a name the project file cannot hold
        QCOMPARE(edit->text(), QStringLiteral("/home/a/licence.mht"));
        QCOMPARE(m_env->messages.shown.size(), size_t(1));

        QPointer<TInstallerPageForm> welcome = Open("muWelcomeDialog", project);
        chooser.answers = {{QStringLiteral("/art/w.bmp")}};
        // The welcome dialog's Button1 picks the picture and asks only for bmp files.
        welcome->findChild<QToolButton*>(QStringLiteral("Button1"))->click();
        QCOMPARE(welcome->findChild<QLineEdit*>(QStringLiteral("BitmapFileName"))->text(),
                 QStringLiteral("/art/w.bmp"));
        QVERIFY(chooser.requests.back().filter.endsWith(QStringLiteral("|*.bmp")));
        dialog->close();
        welcome->close();
    }

    void textsAndControlNames()
    {
        CInstallProject project;
        project.NewProject();
        struct Case
        {
            const char* menuItem;
            std::vector<const char*> controls;
        };
        // Object names of controls each dialog must contain. All six share IsShow, Label1 and the
        // two SpeedButtons.
        const Case cases[] = {
            {"muWelcomeDialog",
             {"IsShow", "Label1", "Label3", "Label8", "BitmapFileName", "Button1", "SpeedButton1",
              "SpeedButton2"}},
            {"muLicenseDialog",
             {"IsShow", "Label1", "Label5", "Label6", "SoftDocFileName", "Button2", "SpeedButton1",
              "SpeedButton2"}},
            {"muReadmeDialog",
             {"IsShow", "Label1", "Label5", "Label6", "ReadmeFileName", "Button2", "SpeedButton1",
              "SpeedButton2"}},
            {"muProgramFolderDialog", {"IsShow", "Label1", "SpeedButton1", "SpeedButton2"}},
            {"muInstallFolderDialog", {"IsShow", "Label1", "SpeedButton1", "SpeedButton2"}},
            {"muInstallFinishedDialog1",
             {"IsShow", "Label1", "Label2", "Label3", "SpeedButton1", "SpeedButton2"}},
        };
        for (const Case& c : cases) {
            QPointer<TInstallerPageForm> dialog = Open(c.menuItem, project);
            for (const char* name : c.controls)
                QVERIFY2(dialog->findChild<QWidget*>(QLatin1String(name)), name);
            // Each title comes from the FunctionPanel section, keyed by the dialog's task ID.
            QCOMPARE(dialog->windowTitle(), QString::fromStdString(GetResourceText(
                                                ResourceSection::FunctionPanel, dialog->TaskID())));
            QCOMPARE(dialog->SaveButton()->text(), QStringLiteral("&Save"));
            QVERIFY(!dialog->ShowLabel()->text().isEmpty());
            dialog->close();
        }
        // The reboot dialog's Label3 text comes from the ShowRebootDialog resource.
        QPointer<TInstallerPageForm> reboot = Open("muInstallFinishedDialog1", project);
        QCOMPARE(reboot->findChild<QLabel*>(QStringLiteral("Label3"))->text(),
                 QString::fromStdString(GetResourceText(ResourceSection::Dialog, "ShowRebootDialog")));
        reboot->close();
    }

    // While a build is marked as running, the menu commands create no dialog. Once it is not, each
    // command opens a visible, modal dialog with its object name, and closing it deletes it. The
    // list includes muInstallFinishedDialog12, which none of the other tests open.
    void theMenuOpensTheDialogsExceptDuringABuild()
    {
        test::MemorySettingsStore settings;
        TMain window;
        QVERIFY(window.IsCreated());
        struct Case
        {
            const char* menuItem;
            const char* objectName;
        };
        const Case cases[] = {
            {"muWelcomeDialog", "CustomWelcomeWnd"},
            {"muLicenseDialog", "ReadSoftDoc"},
            {"muReadmeDialog", "ShowReadme"},
            {"muProgramFolderDialog", "ProgramFolder"},
            {"muInstallFolderDialog", "ChangeInstallPath"},
            {"muInstallFinishedDialog1", "ShowFinishOne"},
            {"muInstallFinishedDialog12", "ShowFinishTwo"},
        };
        for (const Case& c : cases) {
            window.BuildRunner().MarkBuilding(true);
            window.Action(c.menuItem)->trigger();
            QVERIFY(!window.findChild<TBaseForm*>(QLatin1String(c.objectName)));
            window.BuildRunner().MarkBuilding(false);
            window.Action(c.menuItem)->trigger();
            QPointer<TBaseForm> dialog = window.findChild<TBaseForm*>(QLatin1String(c.objectName));
            QVERIFY2(dialog && dialog->isVisible(), c.objectName);
            QVERIFY(dialog->isModal());
            dialog->close();
            QTRY_VERIFY(dialog.isNull());
        }
        // Opening and closing the dialogs without saving leaves the window's project marked saved.
        QVERIFY(window.Project().IsSaved());
    }
};

QTEST_MAIN(InstallerDialogsTest)
#include "InstallerDialogsTest.moc"

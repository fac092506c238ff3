// Every edit of the dialog, component, shortcut and file-list pages and of their dialogs that
// stores a value refuses, as it is typed or pasted, a "<" or a line break: the project file
// could not hold them.
#include "UiTestSupport.h"

#include "project/InstallProject.h"
#include "texts/TextResources.h"
#include "ui/dialogs/BaseForm.h"
#include "ui/dialogs/FileLinkModify.h"
#include "ui/dialogs/IconListSetting.h"
#include "ui/dialogs/ModifyRunAppInfo.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/SettingsDialogs.h"
#include "ui/main/Main.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace qb;
using namespace qb::ui;

class UnstorableInputTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }

    void everyStoringEditRefusesLessThanAndLineBreaks()
    {
        test::MemorySettingsStore settings;
        TMain window;
        CInstallProject& project = window.Project();
        std::vector<QWidget*> forms;
        for (int page : {2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 13})
            forms.push_back(window.Page(page));
        for (const char* item :
             {"muWelcomeDialog", "muLicenseDialog", "muReadmeDialog", "muProgramFolderDialog",
              "muInstallFolderDialog", "muInstallFinishedDialog1", "muInstallFinishedDialog12"})
            forms.push_back(CreateSettingsDialog(QLatin1String(item), project));
        TReportList list(nullptr, "List", true);
        forms.push_back(new TModifyRunAppInfo(project, &list));
        forms.push_back(new TFileLinkModify(project, &list));
        forms.push_back(new TIconListSetting(project));

        int edits = 0;
        for (QWidget* form : forms) {
            for (QLineEdit* edit : form->findChildren<QLineEdit*>()) {
                const QByteArray where = (form->objectName() + QLatin1Char('.') + edit->objectName() +
                                          QLatin1Char('/') + edit->parentWidget()->objectName())
                                             .toUtf8();
                edit->clear();
                QTest::keyClicks(edit, QStringLiteral("a<b"));
                QVERIFY2(edit->text() == QStringLiteral("ab"), where.constData());
                edit->insert(QStringLiteral("c\nd"));
                QVERIFY2(edit->text() == QStringLiteral("ab"), where.constData());
                QApplication::clipboard()->setText(QStringLiteral("x\r\ny"));
                edit->paste();
                QVERIFY2(edit->text() == QStringLiteral("ab"), where.constData());
                ++edits;
            }
        }
        // FileLinkGroupDesc, UnInstallEx, FilterPatternEdit; three file edits; PosX, PosY; four in
        // the action editor; five in the shortcut editor.
        QCOMPARE(edits, 17);
        for (size_t i = 11; i < forms.size(); ++i)
            delete forms[i];
    }
};

QTEST_MAIN(UnstorableInputTest)
#include "UnstorableInputTest.moc"

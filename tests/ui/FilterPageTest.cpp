// The file filter page: files and exclusion patterns shown apart, stored in one list.
#include "UiTestSupport.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/ReportList.h"
#include "ui/main/FilterPage.h"

#include <QLineEdit>
#include <QTest>

#include <memory>

using namespace qb;
using namespace qb::ui;

namespace {

// Returns every File value of the filter task's GetValue subtasks in stored order: files and
// patterns as one list.
std::vector<std::string> FilterValues(const CInstallProject& project)
{
    std::vector<std::string> values;
    project.GetFieldValues(kTaskFileFilter, stGetValue, ftFile, values);
    return values;
}

// Replaces the filter task's content with one GetValue subtask, ID 10001, that holds the given
// values in order.
void SetFilterValues(CInstallProject& project, const std::vector<std::string>& values)
{
    CTask task = *project.FindTask(kTaskFileFilter);
    task.Clear();
    CSubTask list;
    list.SetID("10001");
    list.SetType(stGetValue);
    for (const std::string& value : values)
        list.AddField(ftFile, value);
    task.AddSubTask(list);
    project.ReplaceTask(task);
}

// Returns the first-column text of each row, from top to bottom.
QStringList Column(const TReportList* list)
{
    QStringList cells;
    for (int row = 0; row < list->RowCount(); ++row)
        cells << list->Cell(row, 0);
    return cells;
}

} // namespace

// Uses the same per-test environment as the other UI tests: a fresh message collector for each
// test function.
class FilterPageTest : public QObject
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

    // Traced: of the five stored values, the two plain paths go to the file list, and "*.pdb",
    // ".git\\" and "[InstallDir]\\c?.log" go to the pattern list. The last one counts as a pattern
    // despite its folder prefix.
    void patternsAndFilesShowApartAndStoreTogether()
    {
        CInstallProject project;
        project.NewProject();
        SetFilterValues(project, {"[InstallDir]\\a.txt", "*.pdb", "[InstallDir]\\\u6587\u6863\\b.txt",
                                  ".git\\", "[InstallDir]\\c?.log"});
        TFilterPage page;
        QCOMPARE(page.List()->objectName(), QStringLiteral("FilterFileList"));
        QCOMPARE(page.PatternList()->objectName(), QStringLiteral("FilterPatternList"));
        int counter = 10000;
        page.LoadFromProject(project, counter);
        QCOMPARE(Column(page.List()), (QStringList{QStringLiteral("[InstallDir]\\a.txt"),
                                                   QStringLiteral("[InstallDir]\\\u6587\u6863\\b.txt")}));
        QCOMPARE(Column(page.PatternList()), (QStringList{QStringLiteral("*.pdb"), QStringLiteral(".git\\"),
                                                          QStringLiteral("[InstallDir]\\c?.log")}));

        // Typed patterns are added; a plain name or an unstorable text is refused and stays.
        page.PatternEdit()->setText(QStringLiteral("  **\\Thumbs.d?  "));
        page.onAddPatternClicked();
        QVERIFY(page.PatternEdit()->text().isEmpty());
        // A plain name is refused with a message that quotes it. The edit keeps the text, and the
        // list stays at 3 + 1 = 4 rows.
        page.PatternEdit()->setText(QStringLiteral("Thumbs.db"));
        page.onAddPatternClicked();
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QVERIFY(QString::fromStdString(m_env->messages.shown.back().text)
                    .contains(QStringLiteral("\"Thumbs.db\"")));
        QCOMPARE(page.PatternEdit()->text(), QStringLiteral("Thumbs.db"));
        QCOMPARE(page.PatternList()->RowCount(), 4);

        // Removing "*.pdb" and writing gives the files first and then the patterns, each in their
        // list order.
        page.PatternList()->SelectRow(0);
        page.onDeletePatternClicked();
        QVERIFY(page.WriteToProject(project, counter));
        QCOMPARE(FilterValues(project),
                 (std::vector<std::string>{"[InstallDir]\\a.txt", "[InstallDir]\\\u6587\u6863\\b.txt",
                                           ".git\\", "[InstallDir]\\c?.log", "**\\Thumbs.d?"}));
    }

    // Without patterns, the write keeps the stored order and the duplicate b.txt exactly as they
    // were.
    void aListWithoutPatternsIsStoredAsItWas()
    {
        CInstallProject project;
        project.NewProject();
        const std::vector<std::string> files{"[InstallDir]\\b.txt", "[InstallDir]\\a.txt",
                                             "[InstallDir]\\b.txt"};
        SetFilterValues(project, files);
        TFilterPage page;
        int counter = 10000;
        page.LoadFromProject(project, counter);
        QCOMPARE(page.PatternList()->RowCount(), 0);
        counter = 10000;
        QVERIFY(page.WriteToProject(project, counter));
        QCOMPARE(FilterValues(project), files);
    }
};

QTEST_MAIN(FilterPageTest)
#include "FilterPageTest.moc"

// The recent-file submenu and its stored values.
#include "UiTestSupport.h"

#include "ui/main/RecentFiles.h"

#include <QAction>
#include <QMenu>
#include <QTest>

using namespace qb;
using namespace qb::ui;

class RecentFilesTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;

    // Writes a stored program setting through the same call the tests read back with, so a value
    // stored here is what TRecentFiles::Load finds.
    void Store(const std::string& name, const std::string& value) { WriteProgramSetting(name, value); }

private slots:
    // Each test gets a fresh UiTestEnvironment, so settings stored by one test never reach the
    // next; cleanup destroys it again.
    void init() { m_env = std::make_unique<test::UiTestEnvironment>(); }
    void cleanup() { m_env.reset(); }

    void newestFirstWithoutCaseDuplicatesAndAtMostTen()
    {
        QMenu menu;
        TRecentFiles recent(&menu, nullptr);
        // Twelve additions against a cap of ten: File0 and File1 fall off the end, leaving File11
        // first and File2 last.
        for (int i = 0; i < 12; ++i)
            recent.Add(QStringLiteral("/p/File%1.QBS").arg(i));
        QStringList paths = recent.Paths();
        QCOMPARE(paths.size(), 10);
        QCOMPARE(paths.front(), QStringLiteral("/p/File11.QBS"));
        QCOMPARE(paths.back(), QStringLiteral("/p/File2.QBS"));

        // This path differs from File5 only in case, so the older entry is dropped rather than
        // kept beside it: the count stays 10, the new spelling goes to the front and File11 moves
        // to index 1.
        recent.Add(QStringLiteral("/P/file5.qbs"));
        paths = recent.Paths();
        QCOMPARE(paths.size(), 10);
        QCOMPARE(paths.front(), QStringLiteral("/P/file5.qbs"));
        QCOMPARE(paths.count(QStringLiteral("/p/File5.QBS")), 0);
        QCOMPARE(paths[1], QStringLiteral("/p/File11.QBS"));
    }

    void captionsShowThePathAndAClickPassesIt()
    {
        QMenu menu;
        QString clicked;
        // The click handler receives the stored path, not the menu caption.
        TRecentFiles recent(&menu, [&clicked](const QString& path) { clicked = path; });
        recent.Add(QStringLiteral("/p/Tom & Jerry.QBS"));
        QAction* item = menu.actions().front();
        // The caption doubles the ampersand so the menu shows it as text instead of a mnemonic,
        // while the click below still passes the single ampersand.
        QCOMPARE(item->text(), QStringLiteral("/p/Tom && Jerry.QBS"));
        item->trigger();
        QCOMPARE(clicked, QStringLiteral("/p/Tom & Jerry.QBS"));
    }

    void storedEntriesLoadInOrderAndAreWrittenBack()
    {
        Store("FileCount", "3");
        Store("FileURL0", "/p/Zero.QBS");
        Store("FileURL1", "/p/One.QBS");
        Store("FileURL2", "/p/Two.QBS");
        Store("FileURL3", "/p/Old.QBS"); // beyond the count: neither read nor removed
        QMenu menu;
        TRecentFiles recent(&menu, nullptr);
        recent.Load();
        QCOMPARE(recent.Paths(), (QStringList{QStringLiteral("/p/Zero.QBS"), QStringLiteral("/p/One.QBS"),
                                              QStringLiteral("/p/Two.QBS")}));
        // Clearing the stored values shows exactly what Save writes: the count and one value per
        // entry. FileURL3 is stored again first, and it survives Save unchanged.
        m_env->settings.values.clear();
        Store("FileURL3", "/p/Old.QBS");
        recent.Save();
        QCOMPARE(ReadProgramSetting("FileCount"), std::string("3"));
        QCOMPARE(ReadProgramSetting("FileURL0"), std::string("/p/Zero.QBS"));
        QCOMPARE(ReadProgramSetting("FileURL2"), std::string("/p/Two.QBS"));
        QCOMPARE(ReadProgramSetting("FileURL3"), std::string("/p/Old.QBS"));
    }

    void aCountThatIsNotAnIntegerGivesAnEmptyList_data()
    {
        QTest::addColumn<QString>("count");
        // Each row is named by its count text: empty, letters, trailing letters, a leading space,
        // a decimal and a number too big for an int are all refused, and then even the stored
        // FileURL0 is not loaded.
        for (const char* count : {"", "abc", "3x", " 3", "2.0", "99999999999999999999"})
            QTest::newRow(count) << QString::fromLatin1(count);
    }
    void aCountThatIsNotAnIntegerGivesAnEmptyList()
    {
        QFETCH(QString, count);
        Store("FileCount", count.toStdString());
        Store("FileURL0", "/p/Zero.QBS");
        QMenu menu;
        TRecentFiles recent(&menu, nullptr);
        recent.Load();
        QVERIFY(recent.Paths().isEmpty());
    }

    void missingEntriesAndHugeCountsStayBounded()
    {
        // A count far above the cap must not produce that many entries: only FileURL0 and a single
        // empty path come back.
        Store("FileCount", "2000000000");
        Store("FileURL0", "/p/Zero.QBS");
        QMenu menu;
        TRecentFiles recent(&menu, nullptr);
        recent.Load();
        // Missing values read as empty paths, which count as one entry.
        QCOMPARE(recent.Paths(), (QStringList{QStringLiteral("/p/Zero.QBS"), QString()}));
    }
};

QTEST_MAIN(RecentFilesTest)
#include "RecentFilesTest.moc"

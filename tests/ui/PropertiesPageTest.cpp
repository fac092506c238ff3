// The project properties page: load and write-back of the kTaskProperties task, its refusals, the languages,
// the pickers and the install-path registry dialog.
#include "UiTestSupport.h"

#include "platform/SettingsStore.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/MessageBoxSink.h"
#include "ui/dialogs/PathRegistrySetting.h"
#include "ui/main/PropertiesPage.h"
#include "ui/widgets/RequiredHint.h"
#include "xml/TextReplace.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace qb;
using namespace qb::ui;

namespace {

QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// The first GetAllVar subtask of the kTaskProperties task as (field name, value) pairs.
std::vector<std::pair<std::string, std::string>> StoredProperties(const CInstallProject& project,
                                                                  std::string* id = nullptr)
{
    std::vector<std::pair<std::string, std::string>> fields;
    // A project without the properties task gives an empty list, because the loop tests task
    // before reading any subtask.
    const CTask* task = project.FindTask(kTaskProperties);
    for (size_t s = 0; task && s < task->GetSubTaskCount(); ++s) {
        const CSubTask* subTask = task->GetSubTask(s);
        // Only the first GetAllVar subtask is read; id, when given, receives that subtask's ID.
        if (subTask->GetType() != stGetAllVar)
            continue;
        if (id)
            *id = subTask->GetID();
        // Fields keep their stored order, which the full write-back comparison depends on.
        for (size_t f = 0; f < subTask->GetFieldCount(); ++f)
            fields.emplace_back(GetFieldTypeName(subTask->GetField(f)->GetType()),
                                subTask->GetField(f)->GetValue());
        break;
    }
    return fields;
}

// Returns the named stored field. When the field is absent it returns the marker <missing>, so a
// test can tell an absent field from an empty one.
std::string Stored(const CInstallProject& project, const char* name)
{
    for (const auto& [field, value] : StoredProperties(project))
        if (field == name)
            return value;
    return "<missing>";
}

// Returns the indexes of checked rows, in row order.
std::vector<int> CheckedRows(QListWidget* list)
{
    std::vector<int> rows;
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            rows.push_back(i);
    return rows;
}

} // namespace

// Tests a standalone properties page against a fresh project made by NewProject for each test. The
// page, project, path registry dialog and environment are rebuilt in init and torn down in
// cleanup.
class PropertiesPageTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;
    std::unique_ptr<CInstallProject> m_project;
    std::unique_ptr<TPropertiesPage> m_page;
    std::unique_ptr<TPathRegistrySetting> m_dialog;
    // The counter passed to every load and write-back; init resets it to 10000 so each test starts
    // from the same value.
    int m_counter = 10000;

    // A default project with a publisher, a volume size that passes and one language.
    void LoadDefaultProject()
    {
        // QVERIFY fails the test when SetFirstField reports it could not set the field.
        QVERIFY(test::SetFirstField(*m_project, kTaskProperties, ftCompanyDesc, "Marrowby"));
        QVERIFY(test::SetFirstField(*m_project, kTaskProperties, ftLanguage, "409"));
        // Marking the project saved lets a later check see that a write-back stored something,
        // because IsSaved turns false.
        m_project->SetSaved(true);
        m_page->LoadFromProject(*m_project, m_counter);
    }

private slots:
    // Runs once before all tests. Page texts and every expected message come from the text
    // resources, which are loaded from the program folder.
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        m_project = std::make_unique<CInstallProject>();
        m_project->NewProject();
        m_page = std::make_unique<TPropertiesPage>();
        // ApplyTexts fills the labels, tooltips and hints that the first test checks.
        m_page->ApplyTexts();
        m_page->show();
        m_dialog = std::make_unique<TPathRegistrySetting>();
        m_counter = 10000;
    }
    void cleanup()
    {
        // The dialog and page go first, then the project they were loaded from, and the
        // environment last.
        m_dialog.reset();
        m_page.reset();
        m_project.reset();
        m_env.reset();
    }

    // Every control must be found by objectName, the same names Edit() takes. The volume-size
    // label carries an asterisk marking it required. The size edit stops typed input at twelve
    // characters, so thirteen typed digits leave 123456789012.
    void namesItsControlsAndAppliesItsTexts()
    {
        for (const char* name : {"ProjectName",     "InstallPath",       "btnReadPathFromRegistry",
                                 "CompanyDesc",     "ProductVersion",    "DiskSize",
                                 "lbBytes",         "AdPicture",         "Button1",
                                 "TopFramePicture", "Button2",           "OutPutPath",
                                 "Button3",         "ProvideForInstall", "Button4",
                                 "AppFileIcon",     "Button6",           "LanguageList",
                                 "lbProjectName",   "lbLanguageSupport"})
            QVERIFY2(m_page->findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(m_page->objectName(), QStringLiteral("TabSheet1"));
        QCOMPARE(m_page->findChild<QLabel*>(QStringLiteral("lbSubPackageSize"))->text(),
                 QStringLiteral("*Volume size"));
        QCOMPARE(m_page->Edit("AppFileIcon")->toolTip(),
                 Q(GetResourceText(ResourceSection::Dialog, "PackageIconFilePathHint")));
        QCOMPARE(m_page->Edit("DiskSize")->maxLength(), 12);
        m_page->Edit("DiskSize")->clear();
        QTest::keyClicks(m_page->Edit("DiskSize"), QStringLiteral("1234567890123"));
        QCOMPARE(m_page->Edit("DiskSize")->text(), QStringLiteral("123456789012"));
    }

    // Builds a properties task by hand with thirteen fields, loads it, changes only the version
    // and writes back. It expects every field stored in the page's own order, with the fields the
    // task lacked added as empty.
    void loadFillsThePageAndWriteBackStoresEveryField()
    {
        CSubTask values;
        values.SetID("10001");
        values.SetType(stGetAllVar);
        for (const auto& [type, value] :
             std::vector<std::pair<std::uint8_t, std::string>>{{ftProjectName, "Demo"},
                                                               {ftInstallPath, "[InstallDir]\\Typed"},
                                                               {ftCompanyDesc, "Acme"},
                                                               {ftProductVersion, "2.5"},
                                                               {ftDiskSize, "921600"},
                                                               {ftAdPicture, "ad.bmp"},
                                                               {ftPathLoadFromRegistry, "1"},
                                                               {ftIsNoFoundStopInstall, "0"},
                                                               {ftRegRootKey, "HKEY_CURRENT_USER"},
                                                               {ftRegSubKey, "\\Software\\Acme"},
                                                               {ftRegVarName, "Dir"},
                                                               {ftInstallStopDesc, "Stop"},
                                                               {ftLanguage, "409"}})
            values.AddField(type, value);
        // ReplaceTask swaps in this task; its ID is kTaskProperties so FindTask finds it later.
        CTask task;
        task.SetID(kTaskProperties);
        task.SetType(ttDataSetting);
        task.AddSubTask(values);
        QVERIFY(m_project->ReplaceTask(task));
        m_project->SetSaved(true);
        m_page->LoadFromProject(*m_project, m_counter);

        // The stored install path follows the name and wins over the one the name made.
        QCOMPARE(m_page->Edit("ProjectName")->text(), QStringLiteral("Demo"));
        QCOMPARE(m_page->Edit("InstallPath")->text(), QStringLiteral("[InstallDir]\\Typed"));
        QCOMPARE(m_page->Edit("AdPicture")->text(), QStringLiteral("ad.bmp"));
        const InstallPathRegistrySettings& registry = m_page->RegistrySettings();
        QVERIFY(registry.loadFromRegistry);
        QVERIFY(!registry.stopIfNotFound);
        QCOMPARE(registry.rootKey, QStringLiteral("HKEY_CURRENT_USER"));
        QCOMPARE(registry.stopMessage, QStringLiteral("Stop"));
        // Language codes are kept in list order, so the index of code 409 is the row that must be
        // the only one checked.
        const int english = static_cast<int>(m_page->LanguageCodes().indexOf(QStringLiteral("409")));
        QVERIFY(english >= 0);
        QCOMPARE(CheckedRows(m_page->LanguageList()), std::vector<int>{english});
        QCOMPARE(m_page->LanguageList()->item(english)->text(), QStringLiteral("English"));

        m_page->Edit("ProductVersion")->setText(QStringLiteral("3.0"));
        // A write-back with valid values succeeds without a message. It marks the project unsaved,
        // sets the project name, and also stores the publisher in the program settings.
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QVERIFY(m_env->messages.shown.empty());
        QVERIFY(!m_project->IsSaved());
        QCOMPARE(m_project->GetProjectName(), std::string("Demo"));
        QCOMPARE(ReadProgramSetting("SoftCompanyDesc"), std::string("Acme"));
        std::string id;
        const auto stored = StoredProperties(*m_project, &id);
        // The subtask keeps its existing ID through write-back instead of taking a new one from
        // the counter.
        QCOMPARE(id, std::string("10001"));
        // Write order differs from the order the fields were added. The registry fields follow the
        // install path, and the four picture and path fields appear empty although the task never
        // had them.
        const std::vector<std::pair<std::string, std::string>> expected{
            {"ProjectName", "Demo"},
            {"InstallPath", "[InstallDir]\\Typed"},
            {"PathLoadFromRegistry", "1"},
            {"IsNoFoundStopInstall", "0"},
            {"RegRootKey", "HKEY_CURRENT_USER"},
            {"RegSubKey", "\\Software\\Acme"},
            {"RegVarName", "Dir"},
            {"InstallStopDesc", "Stop"},
            {"CompanyDesc", "Acme"},
            {"ProductVersion", "3.0"},
            {"DiskSize", "921600"},
            {"AdPicture", "ad.bmp"},
            {"TopFramePicture", ""},
            {"OutPutPath", ""},
            {"ProvideForInstall", ""},
            {"AppFileIcon", ""},
            {"Language", "409"}};
        QCOMPARE(stored, expected);
    }

    // The loaded task has no registry fields. Write-back must store their defaults, not the root
    // key left in the page beforehand, so loading resets those settings first.
    void aTaskWithoutRegistryFieldsStoresTheirDefaults()
    {
        CTask task;
        task.SetID(kTaskProperties);
        task.SetType(ttDataSetting);
        CSubTask values;
        values.SetID("10001");
        values.SetType(stGetAllVar);
        values.AddField(ftProjectName, "Bare");
        values.AddField(ftCompanyDesc, "Acme");
        values.AddField(ftProductVersion, "1.0");
        values.AddField(ftDiskSize, "671088640");
        task.AddSubTask(values);
        QVERIFY(m_project->ReplaceTask(task));
        m_page->RegistrySettings().rootKey = QStringLiteral("left over from the last project");
        m_page->LoadFromProject(*m_project, m_counter);
        // With no stored install path, the path is made from the name: Bare gives [Program
        // Files]\Bare.
        QCOMPARE(m_page->Edit("InstallPath")->text(), QStringLiteral("[Program Files]\\Bare"));
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(Stored(*m_project, "RegRootKey"), std::string("HKEY_LOCAL_MACHINE"));
        QCOMPARE(Stored(*m_project, "RegSubKey"), std::string("\\Software\\SoftwareCompany\\MySoftware"));
        QCOMPARE(Stored(*m_project, "RegVarName"), std::string("InstallPath"));
        QCOMPARE(Stored(*m_project, "PathLoadFromRegistry"), std::string("0"));
        QCOMPARE(Stored(*m_project, "IsNoFoundStopInstall"), std::string("0"));
        QCOMPARE(Stored(*m_project, "InstallStopDesc"),
                 GetResourceText(ResourceSection::Message, "AppInstallPathNoFound"));
    }

    // Any edit to the name rebuilds the install path and overwrites what was typed there: typing
    // Demo gives [Program Files]\Demo.
    void typingTheNameRewritesTheInstallPath()
    {
        LoadDefaultProject();
        m_page->Edit("InstallPath")->setText(QStringLiteral("typed by hand"));
        m_page->Edit("ProjectName")->clear();
        QTest::keyClicks(m_page->Edit("ProjectName"), QStringLiteral("Demo"));
        QCOMPARE(m_page->Edit("InstallPath")->text(), QStringLiteral("[Program Files]\\Demo"));
    }

    // Each row puts one value into one edit. Only a non-numeric size empties the edit when
    // refused. Sizes from 921600 up to twelve digits pass. 921599 and negative sizes ask for a new
    // size, while fractions and exponents are refused as not whole.
    void writeBackRefusals_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("message"); // "section/key"; empty: refused silently; "-": accepted
        QTest::addColumn<bool>("cleared");

        QTest::newRow("empty name") << "ProjectName"
                                    << ""
                                    << "" << false;
        QTest::newRow("empty version") << "ProductVersion"
                                       << ""
                                       << "" << false;
        QTest::newRow("bar in publisher") << "CompanyDesc"
                                          << "A|B"
                                          << "Dialog/InputError" << false;
        QTest::newRow("less-than in install path") << "InstallPath"
                                                   << "a<b"
                                                   << "Dialog/InputError" << false;
        QTest::newRow("question mark in picture") << "AdPicture"
                                                  << "x?.bmp"
                                                  << "Dialog/InputError" << false;
        QTest::newRow("line break in output") << "OutPutPath"
                                              << "a\nb"
                                              << "Dialog/LineBreakFieldError" << false;
        QTest::newRow("pasted lines in the name") << "ProjectName"
                                                  << "a\r\nb"
                                                  << "Dialog/LineBreakFieldError" << false;
        QTest::newRow("empty picture") << "TopFramePicture"
                                       << ""
                                       << "-" << false;
        QTest::newRow("size not a number") << "DiskSize"
                                           << "abc"
                                           << "Message/NumberValueError" << true;
        QTest::newRow("size one byte short") << "DiskSize"
                                             << "921599"
                                             << "Message/ReInputPackageSize" << false;
        QTest::newRow("negative size") << "DiskSize"
                                       << "-921600"
                                       << "Message/ReInputPackageSize" << false;
        QTest::newRow("size with a fraction") << "DiskSize"
                                              << "1000000.5"
                                              << "Message/PackageSizeNotWhole" << false;
        QTest::newRow("size with an exponent") << "DiskSize"
                                               << "1e6"
                                               << "Message/PackageSizeNotWhole" << false;
        QTest::newRow("smallest size") << "DiskSize"
                                       << "921600"
                                       << "-" << false;
        QTest::newRow("twelve digits") << "DiskSize"
                                       << "999999999999"
                                       << "-" << false;
    }
    // Every refusal leaves the project unsaved-state untouched and moves focus into the offending
    // edit. An empty required field gets an inline hint and no message box. Other refusals show
    // exactly one message under the default title.
    void writeBackRefusals()
    {
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, message);
        QFETCH(bool, cleared);
        LoadDefaultProject();
        QLineEdit* edit = m_page->Edit(field.toUtf8().constData());
        edit->setText(value);
        m_page->LanguageList()->setFocus(); // the check must move the focus itself

        const bool written = m_page->WriteToProject(*m_project, m_counter);
        if (message == QStringLiteral("-")) {
            QVERIFY(written);
            QVERIFY(m_env->messages.shown.empty());
            // An accepted value is stored exactly as typed, even an empty picture path.
            QCOMPARE(Q(Stored(*m_project, field.toUtf8().constData())), value);
            return;
        }
        QVERIFY(!written);
        QVERIFY(m_project->IsSaved()); // nothing was stored
        QCOMPARE(m_page->focusWidget(), edit);
        QCOMPARE(edit->text(), cleared ? QString() : value);
        // An empty required field is marked beside the cursor instead of with a message box;
        // typing takes the mark away.
        QCOMPARE(VisibleRequiredHint(edit) != nullptr, message.isEmpty());
        if (message.isEmpty()) {
            QVERIFY(m_env->messages.shown.empty());
            QLabel* hint = VisibleRequiredHint(edit);
            QCOMPARE(hint->text(), Q(GetResourceText(ResourceSection::Dialog, "RequiredFieldHint")));
            QVERIFY(!hint->text().isEmpty());
            // The hint must lie wholly inside the edit's own rectangle.
            QVERIFY(edit->rect().contains(hint->geometry()));
            edit->setText(QStringLiteral("x"));
            QVERIFY(!VisibleRequiredHint(edit));
            return;
        }
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        // The message column reads section/key: Message/ReInputPackageSize takes key
        // ReInputPackageSize from the Message section.
        const QStringList key = message.split(QLatin1Char('/'));
        const auto section =
            key[0] == QStringLiteral("Dialog") ? ResourceSection::Dialog : ResourceSection::Message;
        std::string expected = GetResourceText(section, key[1].toStdString());
        // A refused line break names its field as the page's label calls it.
        if (key[1] == QStringLiteral("LineBreakFieldError"))
            expected = ReplaceAll(expected, "[1]",
                                  field == QStringLiteral("OutPutPath") ? "Output folder" : "Project name");
        QCOMPARE(m_env->messages.shown[0].text, expected);
        QVERIFY(!m_env->messages.shown[0].text.empty());
        QCOMPARE(m_env->messages.shown[0].caption, GetResourceText(ResourceSection::Message, "DefaultTitle"));
    }

    // Names are capped at 251 UTF-16 units whether set in code or typed. A longer stored name
    // loads and writes back unchanged by lifting the cap, and loading a normal name restores it.
    void theProjectNameFitsAWindowsFileName()
    {
        LoadDefaultProject();
        QLineEdit* name = m_page->Edit("ProjectName");
        // setText is cut as well as typing: 10000 characters become 251.
        name->setText(QString(10000, QLatin1Char('n')));
        QCOMPARE(name->text().size(), 251); // NAME.exe: 255 UTF-16 units
        QTest::keyClicks(name, QStringLiteral("x"));
        QCOMPARE(name->text().size(), 251);
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(m_project->GetProjectName().size(), size_t(251));

        // A longer name already in a file is kept whole through the page (the build refuses it).
        const std::string stored(300, 'm');
        m_project->SetProjectName(stored);
        QVERIFY(test::SetFirstField(*m_project, kTaskProperties, ftProjectName, stored));
        m_page->LoadFromProject(*m_project, m_counter);
        // The cap is lifted for the stored 300-character name, so it loads unshortened.
        QCOMPARE(name->text().size(), 300);
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(m_project->GetProjectName(), stored);
        // A project with a name of usual length gets the limit back.
        QVERIFY(test::SetFirstField(*m_project, kTaskProperties, ftProjectName, "Short"));
        m_page->LoadFromProject(*m_project, m_counter);
        QCOMPARE(name->maxLength(), 251);
    }

    // Gives a window navy text roles, shows the hint in an edit and counts the hint's pixels: some
    // must be plainly red and none navy.
    void theRequiredHintIsRedInTheNavyWindow()
    {
        // The main window paints its texts navy; the hint inside an edit must stay red.
        QWidget window;
        QPalette palette = window.palette();
        for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
            palette.setColor(role, QColor(0, 0, 128));
        window.setPalette(palette);
        auto* edit = new QLineEdit(&window);
        edit->setGeometry(0, 0, 240, 24);
        window.show();
        ShowRequiredHint(edit);
        QLabel* hint = VisibleRequiredHint(edit);
        QVERIFY(hint);
        const QImage image = hint->grab().toImage();
        int red = 0;
        int navy = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The thresholds count only clearly red or clearly navy pixels; blended edge
                // pixels count as neither.
                red += c.red() > 120 && c.green() < 90 && c.blue() < 90;
                navy += c.blue() > 90 && c.red() < 60 && c.green() < 60;
            }
        }
        QVERIFY(red > 0);
        QCOMPARE(navy, 0);
    }

    // WrappableMessage must bring a message around a 10000-character name under 1000 units and
    // make it breakable, so the plain-text box fits inside the available screen area.
    void aLongMessageWrapsWithinTheScreen()
    {
        const QString name(10000, QLatin1Char('n'));
        const QString text = WrappableMessage(
            QStringLiteral("The project name \"%1\" cannot be used as the name of the installer file.")
                .arg(name));
        QVERIFY(text.size() < 1000);
        QMessageBox box(QMessageBox::Information, QStringLiteral("Error"), text);
        box.setTextFormat(Qt::PlainText);
        box.show();
        const QRect screen = box.screen()->availableGeometry();
        QVERIFY2(box.width() <= screen.width(), qPrintable(QString::number(box.width())));
        QVERIFY2(box.height() <= screen.height(), qPrintable(QString::number(box.height())));
        box.close();

        // Break points never split a character of two UTF-16 units.
        QString emoji;
        // 100 characters, each stored as a surrogate pair of two UTF-16 units.
        for (int i = 0; i < 100; ++i)
            emoji += QString::fromUtf8("\xF0\x9F\x98\x80");
        const QString wrapped = WrappableMessage(emoji);
        QVERIFY(wrapped.contains(QChar(0x200B)));
        QString joined = wrapped;
        // Removing every U+200B gives back the input, so the wrapper only inserts break points and
        // changes nothing else.
        QCOMPARE(joined.remove(QChar(0x200B)), emoji);
        // A high surrogate may only be followed by its low surrogate, so no break lands inside a
        // pair.
        for (qsizetype i = 0; i + 1 < wrapped.size(); ++i)
            QVERIFY(!(wrapped[i].isHighSurrogate() && !wrapped[i + 1].isLowSurrogate()));
    }

    // A 2238-byte icon passes and a 2237-byte one is refused as the wrong format. A missing file
    // and a folder both fail to read. A relative path resolves against the project file's folder.
    void theIconMustBe2238Bytes()
    {
        test::TempDir dir;
        test::WriteFile(dir.File("good.ico"), std::string(2238, 'i'));
        test::WriteFile(dir.File("short.ico"), std::string(2237, 'i'));
        test::WriteFile(dir.File("icons/rel.ico"), std::string(2238, 'i'));
        // The project needs a file name so the relative icon path has a folder to resolve against.
        m_project->SetFileName(dir.File("Demo.QBS"));
        LoadDefaultProject();
        struct Case
        {
            std::string icon;
            const char* message; // null: accepted
        };
        const Case cases[] = {
            {dir.File("good.ico"), nullptr},
            {"icons/rel.ico", nullptr}, // taken from the project's folder, as the build does
            {dir.File("short.ico"), "IconFileFormatError"},
            {dir.File("missing.ico"), "ReadIconFileError"},
            {dir.Path(), "ReadIconFileError"},
        };
        for (const Case& c : cases) {
            // Cleared each round so the single expected message belongs to this case.
            m_env->messages.shown.clear();
            m_page->Edit("AppFileIcon")->setText(Q(c.icon));
            const bool written = m_page->WriteToProject(*m_project, m_counter);
            QVERIFY2(written == (c.message == nullptr), c.icon.c_str());
            if (c.message) {
                QCOMPARE(m_env->messages.shown.size(), size_t(1));
                QCOMPARE(m_env->messages.shown[0].text, GetResourceText(ResourceSection::Message, c.message));
            }
        }
    }

    // With no row checked, write-back checks row 0 and stores its code. Loading the unmatched code
    // 999 shows every row checked. Unchecking row 0 then stores the remaining codes joined by
    // commas, both in the field and in the project's language list.
    void languages()
    {
        LoadDefaultProject();
        QListWidget* list = m_page->LanguageList();
        QVERIFY(list->count() >= 2);
        // None checked: leaving the page checks and stores the first.
        for (int i = 0; i < list->count(); ++i)
            list->item(i)->setCheckState(Qt::Unchecked);
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(CheckedRows(list), std::vector<int>{0});
        QCOMPARE(Q(Stored(*m_project, "Language")), m_page->LanguageCodes()[0]);

        // Codes that match no language show every language checked.
        QVERIFY(test::SetFirstField(*m_project, kTaskProperties, ftLanguage, "999"));
        m_page->LoadFromProject(*m_project, m_counter);
        QCOMPARE(CheckedRows(list).size(), static_cast<size_t>(list->count()));
        list->item(0)->setCheckState(Qt::Unchecked);
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(Q(Stored(*m_project, "Language")), m_page->LanguageCodes().mid(1).join(QLatin1Char(',')));
        QCOMPARE(Q(m_project->GetLanguageList().GetCheckedList()),
                 m_page->LanguageCodes().mid(1).join(QLatin1Char(',')));
    }

    // With no queued answer the chooser cancels, so the edit keeps its text and gets focus. Four
    // queued answers then fill four edits in call order.
    void thePickersFillTheirEditsAndACancelChangesNothing()
    {
        LoadDefaultProject();
        m_page->Edit("AdPicture")->setText(QStringLiteral("kept.bmp"));
        m_page->onAdPictureClicked(); // cancelled
        QCOMPARE(m_page->Edit("AdPicture")->text(), QStringLiteral("kept.bmp"));
        QCOMPARE(m_page->focusWidget(), m_page->Edit("AdPicture"));
        // Filters take the form description|pattern.
        QCOMPARE(m_env->chooser.requests.back().filter, QStringLiteral("Bitmap files (*.bmp)|*.bmp"));

        m_env->chooser.answers = {{QStringLiteral("/pics/top.bmp")},
                                  {QStringLiteral("/out")},
                                  {QStringLiteral("/bin/pre.exe")},
                                  {QStringLiteral("/icons/a.ico")}};
        m_page->Edit("OutPutPath")->setText(QStringLiteral("/start/here"));
        m_page->onTopPictureClicked();
        m_page->onOutputFolderClicked();
        m_page->onBeforeInstallProgramClicked();
        m_page->onPackageIconClicked();
        QCOMPARE(m_page->Edit("TopFramePicture")->text(), QStringLiteral("/pics/top.bmp"));
        QCOMPARE(m_page->Edit("OutPutPath")->text(), QStringLiteral("/out"));
        QCOMPARE(m_page->Edit("ProvideForInstall")->text(), QStringLiteral("/bin/pre.exe"));
        QCOMPARE(m_page->Edit("AppFileIcon")->text(), QStringLiteral("/icons/a.ico"));
        const auto& requests = m_env->chooser.requests;
        // There are five requests, the cancelled one plus four. Index 2 is the output folder
        // picker, which starts from the edit's current text.
        QCOMPARE(requests.size(), size_t(5));
        QCOMPARE(requests[2].kind, FileRequest::Kind::Folder);
        QCOMPARE(requests[2].startFolder, QStringLiteral("/start/here"));
        QCOMPARE(requests[2].title, Q(GetResourceText(ResourceSection::Dialog, "PackageOutputPathSelect")));
        QCOMPARE(requests[3].title, Q(GetResourceText(ResourceSection::Dialog, "AppSelect")));
        QVERIFY(requests[3].filter.endsWith(QStringLiteral("|*.exe")));
        // The program picker is given no starting file name.
        QVERIFY(requests[3].fileName.isEmpty());
        QVERIFY(requests[4].filter.endsWith(QStringLiteral("|*.ico")));
    }

    // The dialog opens on the page's current settings, which are the defaults for a new project,
    // while focus stays on the install-path edit. Closing drops edits. Saving copies all six
    // values into the page, and only the next write-back puts them in the project.
    void theRegistryDialogEditsTheSixValues()
    {
        LoadDefaultProject();
        m_page->btnReadPathFromRegistryClick();
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_page->focusWidget(), m_page->Edit("InstallPath"));
        QCOMPARE(m_dialog->windowTitle(),
                 Q(GetResourceText(ResourceSection::Dialog, "ReadPathFromRegistry")));
        QCOMPARE(m_dialog->findChild<QLabel*>(QStringLiteral("Label4"))->text(),
                 Q(GetResourceText(ResourceSection::Dialog, "ReadRegNoFoundStopInstall")));
        QCOMPARE(m_dialog->RootKey()->currentText(), QStringLiteral("HKEY_LOCAL_MACHINE"));
        QCOMPARE(m_dialog->KeyName()->text(), QStringLiteral("\\Software\\SoftwareCompany\\MySoftware"));
        QVERIFY(!m_dialog->IsLoadFromRegistry()->isChecked());
        QVERIFY(!m_dialog->IsStop()->isChecked());

        // Closing without saving keeps the page's values.
        m_dialog->KeyName()->setText(QStringLiteral("\\Dropped"));
        m_dialog->btnCloseWindowClick();
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_page->RegistrySettings().subKey,
                 QStringLiteral("\\Software\\SoftwareCompany\\MySoftware"));

        m_page->btnReadPathFromRegistryClick();
        // Index 0 of the root key list is HKEY_CLASSES_ROOT, as the check below shows.
        m_dialog->RootKey()->setCurrentIndex(0);
        m_dialog->KeyName()->setText(QStringLiteral("\\Software\\Acme"));
        m_dialog->VarName()->setText(QStringLiteral("Where"));
        m_dialog->IsLoadFromRegistry()->setChecked(true);
        m_dialog->IsStop()->setChecked(true);
        m_dialog->InstallStopDesc()->setText(QStringLiteral("a<b")); // the project file cannot hold it
        // A refused stop message keeps the dialog open, shows one message and puts focus in that
        // edit.
        m_dialog->btnSaveSettingClick();
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        QCOMPARE(m_dialog->focusWidget(), m_dialog->InstallStopDesc());
        m_dialog->InstallStopDesc()->setText(QStringLiteral("Not installed"));
        m_dialog->btnSaveSettingClick();
        QVERIFY(!m_dialog->isVisible());
        const InstallPathRegistrySettings& values = m_page->RegistrySettings();
        QCOMPARE(values.rootKey, QStringLiteral("HKEY_CLASSES_ROOT"));
        QCOMPARE(values.subKey, QStringLiteral("\\Software\\Acme"));
        QCOMPARE(values.valueName, QStringLiteral("Where"));
        QVERIFY(values.loadFromRegistry && values.stopIfNotFound);
        QCOMPARE(values.stopMessage, QStringLiteral("Not installed"));

        // The project receives them at the next write-back.
        QCOMPARE(Stored(*m_project, "RegRootKey"), std::string("<missing>"));
        QVERIFY(m_page->WriteToProject(*m_project, m_counter));
        QCOMPARE(Stored(*m_project, "RegRootKey"), std::string("HKEY_CLASSES_ROOT"));
        QCOMPARE(Stored(*m_project, "PathLoadFromRegistry"), std::string("1"));
        QCOMPARE(Stored(*m_project, "InstallStopDesc"), std::string("Not installed"));
    }
};

QTEST_MAIN(PropertiesPageTest)
#include "PropertiesPageTest.moc"

// The registry-entry dialog (defaults, remembered key, checks, close) and the registry page
// (rows parallel to records, add, edit, delete, clear, write-back).
#include "UiTestSupport.h"

#include "platform/SettingsStore.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextResources.h"
#include "ui/dialogs/PathRegistrySetting.h"
#include "ui/dialogs/RegistryOperation.h"
#include "ui/main/RegistryPage.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QTest>

#include <memory>

using namespace qb;
using namespace qb::ui;

namespace {

// fromStdString reads the bytes as UTF-8.
QString Q(const std::string& text)
{
    return QString::fromStdString(text);
}

// Needs the text resources that initTestCase loads; a key that is missing from the Dialog section
// gives an empty string.
std::string DialogText(const char* key)
{
    return GetResourceText(ResourceSection::Dialog, key);
}

// The focus widget of the control's whole window, which can be null when nothing has focus.
QWidget* Focused(QWidget* widget)
{
    return widget->window()->focusWidget();
}

// Whether the focus of the control's window is on the control or inside it (an editable combo box).
bool FocusIsOn(QWidget* control)
{
    QWidget* focused = Focused(control);
    return focused && (focused == control || control->isAncestorOf(focused));
}

// Operation type and the two flags keep the defaults of a fresh CRegistryInfo; data type 0 is the
// combo's "String" item.
CRegistryInfo Entry(const char* root, const char* subKey, const char* name, const char* value,
                    int dataType = 0)
{
    CRegistryInfo info;
    info.SetKey(root, subKey);
    info.SetValueName(name);
    info.SetValueText(value);
    info.SetDataType(dataType);
    return info;
}

// Fills the shown dialog and presses its save button.
void SaveEntry(TRegistryOperation& dialog, const QString& subKey, const QString& name, const QString& value)
{
    // Fills the key, name and value controls, then calls the save slot directly instead of
    // clicking. The value is set with setEditText because the value control is an editable combo
    // box.
    dialog.KeyName()->setText(subKey);
    dialog.VarName()->setText(name);
    dialog.Value()->setEditText(value);
    dialog.onSaveClicked();
}

// The registry subtasks of the kTaskRegistry task, each as its list of field values.
std::vector<std::vector<std::string>> StoredEntries(const CInstallProject& project,
                                                    std::vector<std::string>* ids = nullptr)
{
    std::vector<std::vector<std::string>> entries;
    // A project without the task yields an empty list, because the null pointer stops the loop
    // before it starts.
    const CTask* task = project.FindTask(kTaskRegistry);
    for (size_t s = 0; task && s < task->GetSubTaskCount(); ++s) {
        const CSubTask* subTask = task->GetSubTask(s);
        // Other subtask types are skipped, so ids and entries stay index-for-index in step.
        if (subTask->GetType() != stRegistry)
            continue;
        if (ids)
            ids->push_back(subTask->GetID());
        std::vector<std::string> values;
        for (size_t f = 0; f < subTask->GetFieldCount(); ++f)
            values.push_back(subTask->GetField(f)->GetValue());
        entries.push_back(values);
    }
    return entries;
}

// Selects each listed row across every column, adding to the selection; the order of the rows does
// not matter.
void SelectRows(QTableWidget* list, std::initializer_list<int> rows)
{
    list->clearSelection();
    for (int row : rows)
        list->setRangeSelected(QTableWidgetSelectionRange(row, 0, row, list->columnCount() - 1), true);
}

} // namespace

// One dialog exists per test. Creating it makes it TRegistryOperation::Instance(), and the page's
// add and edit slots open that same instance.
class RegistryTest : public QObject
{
    Q_OBJECT
    std::unique_ptr<test::UiTestEnvironment> m_env;
    std::unique_ptr<TRegistryOperation> m_dialog;

private slots:
    // Runs once before all tests; the texts must be loaded before any title, header or message can
    // be compared with its resource.
    void initTestCase()
    {
        test::UseProgramFolder();
        QVERIFY(LoadTextResources());
    }
    void init()
    {
        m_env = std::make_unique<test::UiTestEnvironment>();
        m_dialog = std::make_unique<TRegistryOperation>();
        QCOMPARE(TRegistryOperation::Instance(), m_dialog.get());
    }
    void cleanup()
    {
        // The dialog is destroyed before the environment it was created in, the reverse of the
        // order in init.
        m_dialog.reset();
        m_env.reset();
    }

    void theDialogNamesItsControlsAndFillsItsLists()
    {
        // QVERIFY2 reports the object name that is missing.
        for (const char* name :
             {"lbRegKeyDesc", "RootKey", "KeyName", "lbRegVarDesc", "VarName", "lbRegVarValue", "Value",
              "lbRegValueType", "DataType", "lbOperationType", "OperationType", "IsOnlyToKey",
              "lbOnlyChangeRegKey", "IsToDelete", "lbAutoDelete", "SpeedButton4", "SpeedButton5"})
            QVERIFY2(m_dialog->findChild<QWidget*>(QLatin1String(name)), name);
        QCOMPARE(m_dialog->windowTitle(), Q(DialogText("RegistrySettingTitle")));
        // The root-key combo offers five roots.
        QCOMPARE(m_dialog->RootKey()->count(), 5);
        QCOMPARE(m_dialog->DataType()->itemText(0), QStringLiteral("String"));
        QCOMPARE(m_dialog->DataType()->itemText(1), QStringLiteral("Integer"));
        QCOMPARE(m_dialog->DataType()->itemText(2), QStringLiteral("Binary"));
        QCOMPARE(m_dialog->OperationType()->itemText(1), QStringLiteral("Delete"));
        // A click on a check box's label toggles it.
        m_dialog->ShowModal();
        auto* label = m_dialog->findChild<QWidget*>(QStringLiteral("lbAutoDelete"));
        // A new dialog starts with IsToDelete checked, so the click on its label must uncheck it.
        QVERIFY(m_dialog->IsToDelete()->isChecked());
        QTest::mouseClick(label, Qt::LeftButton);
        QVERIFY(!m_dialog->IsToDelete()->isChecked());
    }

    void aNewEntryStartsFromTheDefaultsAndTheRememberedKey()
    {
        CInstallProject project;
        project.NewProject();
        m_dialog->SetProject(&project);

        // An empty record opens as a new entry: HKEY_LOCAL_MACHINE, no key, and focus on the key
        // field.
        m_dialog->SetRegistryInfo(CRegistryInfo());
        m_dialog->ShowModal();
        QCOMPARE(m_dialog->RootKey()->currentText(), QStringLiteral("HKEY_LOCAL_MACHINE"));
        QVERIFY(m_dialog->KeyName()->text().isEmpty());
        QVERIFY(FocusIsOn(m_dialog->KeyName()));
        // The value list offers the bound folders' tokens and an empty entry.
        QCOMPARE(m_dialog->Value()->count(), 7);
        // The value list starts with [InstallDir] and ends with the empty entry at index 6.
        QCOMPARE(m_dialog->Value()->itemText(0), QStringLiteral("[InstallDir]"));
        QCOMPARE(m_dialog->Value()->itemText(6), QString());
        // Kept to check that reopening the same window does not resize it.
        const int height = m_dialog->height();
        m_dialog->onCloseClicked();

        // The remembered root and key replace the record's key. Because the record has no root,
        // its name, value and data type 2 are dropped as well, and focus goes to the value name
        // since the key is already filled.
        WriteProgramSetting(kRememberedRootKey, "HKEY_CURRENT_USER");
        WriteProgramSetting(kRememberedSubKey, "\\Software\\Old");
        CRegistryInfo noRoot = Entry("", "\\Ignored", "Name", "v", 2); // opens as a new entry
        m_dialog->SetRegistryInfo(noRoot);
        m_dialog->ShowModal();
        QCOMPARE(m_dialog->height(), height); // the long-lived window keeps its size
        QCOMPARE(m_dialog->RootKey()->currentText(), QStringLiteral("HKEY_CURRENT_USER"));
        QCOMPARE(m_dialog->KeyName()->text(), QStringLiteral("\\Software\\Old"));
        QVERIFY(m_dialog->VarName()->text().isEmpty());
        QCOMPARE(m_dialog->DataType()->currentIndex(), 0);
        QCOMPARE(m_dialog->OperationType()->currentIndex(), 0);
        QVERIFY(!m_dialog->IsOnlyToKey()->isChecked());
        QVERIFY(m_dialog->IsToDelete()->isChecked());
        QVERIFY(FocusIsOn(m_dialog->VarName()));
    }

    void savingStoresTheRecordAndRemembersTheKey()
    {
        // Counts calls of the saved handler; one successful save must call it exactly once.
        int saves = 0;
        m_dialog->SetSavedHandler([&saves] { ++saves; });
        m_dialog->SetRegistryInfo(CRegistryInfo());
        m_dialog->ShowModal();
        // Index 1 of each combo is HKEY_CURRENT_USER, Integer and Delete respectively, as the
        // checks below show.
        m_dialog->RootKey()->setCurrentIndex(1);
        m_dialog->DataType()->setCurrentIndex(1);
        m_dialog->OperationType()->setCurrentIndex(1);
        m_dialog->IsToDelete()->setChecked(false);
        // The key is typed without a leading backslash and is stored with one, as
        // "\SOFTWARE\Acme"; "12.5" passes as a number for the Integer type.
        SaveEntry(*m_dialog, QStringLiteral("SOFTWARE\\Acme"), QStringLiteral("Count"),
                  QStringLiteral("12.5"));

        QVERIFY(m_env->messages.shown.empty());
        QCOMPARE(saves, 1);
        QVERIFY(m_dialog->IsSaved());
        // A successful save hides the dialog.
        QVERIFY(!m_dialog->isVisible());
        const CRegistryInfo& info = m_dialog->GetRegistryInfo();
        QCOMPARE(info.GetRootKey(), std::string("HKEY_CURRENT_USER"));
        QCOMPARE(info.GetSubKey(), std::string("\\SOFTWARE\\Acme"));
        QCOMPARE(info.GetValueName(), std::string("Count"));
        QCOMPARE(info.GetValueText(), std::string("12.5"));
        QCOMPARE(info.GetDataType(), 1);
        QCOMPARE(info.GetOperationType(), 1);
        QVERIFY(!info.IsOnlyToKey());
        QVERIFY(!info.IsToDelete());
        // Saving also writes the remembered root and key that the next new entry opens with.
        QCOMPARE(ReadProgramSetting(kRememberedRootKey), std::string("HKEY_CURRENT_USER"));
        QCOMPARE(ReadProgramSetting(kRememberedSubKey), std::string("\\SOFTWARE\\Acme"));
    }

    void saveRefusesWhatCannotBeStored_data()
    {
        QTest::addColumn<QString>("keyName");
        QTest::addColumn<QString>("varName");
        QTest::addColumn<QString>("value");
        QTest::addColumn<int>("dataType");
        QTest::addColumn<bool>("onlyToKey");
        QTest::addColumn<QString>("message"); // empty: refused silently; "-": accepted
        // The control that must hold focus after a refusal; left empty for rows that are accepted.
        QTest::addColumn<QString>("focus");

        // An empty key is refused without a message, and focus is put back on the key field.
        QTest::newRow("empty key") << ""
                                   << "n"
                                   << "v" << 0 << false << ""
                                   << "KeyName";
        QTest::newRow("bar in key") << "A|B"
                                    << "n"
                                    << "v" << 0 << false << "InputError"
                                    << "KeyName";
        QTest::newRow("star in name") << "K"
                                      << "a*b"
                                      << "v" << 0 << false << "InputError"
                                      << "VarName";
        // With only the key written, the name is not checked, so the star is allowed.
        QTest::newRow("star in name, key only") << "K"
                                                << "a*b"
                                                << "v" << 0 << true << "-"
                                                << "";
        QTest::newRow("integer not a number") << "K"
                                              << "n"
                                              << "abc" << 1 << false << "NumberValueError"
                                              << "Value";
        QTest::newRow("integer 12.5") << "K"
                                      << "n"
                                      << "12.5" << 1 << false << "-"
                                      << "";
        // With only the key written, an empty value also passes the Integer number check.
        QTest::newRow("integer empty, key only") << "K"
                                                 << ""
                                                 << "" << 1 << true << "-"
                                                 << "";
        QTest::newRow("less-than in value") << "K"
                                            << "n"
                                            << "a<b" << 0 << false << "InputError"
                                            << "Value";
        // Unlike the name check, the less-than check on the value still applies when only the key
        // is written.
        QTest::newRow("less-than in value, key only") << "K"
                                                      << ""
                                                      << "<" << 0 << true << "InputError"
                                                      << "Value";
        // Line breaks in the name are refused even when only the key is written.
        QTest::newRow("line break in name, key only") << "K"
                                                      << "a\nb"
                                                      << "" << 0 << true << "LineBreakError"
                                                      << "VarName";
        // A CR LF pair counts as a line break.
        QTest::newRow("line break in value") << "K"
                                             << "n"
                                             << "a\r\nb" << 0 << false << "LineBreakError"
                                             << "Value";
    }
    void saveRefusesWhatCannotBeStored()
    {
        QFETCH(QString, keyName);
        QFETCH(QString, varName);
        QFETCH(QString, value);
        QFETCH(int, dataType);
        QFETCH(bool, onlyToKey);
        QFETCH(QString, message);
        QFETCH(QString, focus);

        bool saved = false;
        m_dialog->SetSavedHandler([&saved] { saved = true; });
        // Starting from a stored record with key "\Before" makes it visible that a refusal leaves
        // the record as it was.
        m_dialog->SetRegistryInfo(Entry("HKEY_USERS", "\\Before", "before", "before"));
        m_dialog->ShowModal();
        m_dialog->DataType()->setCurrentIndex(dataType);
        m_dialog->IsOnlyToKey()->setChecked(onlyToKey);
        SaveEntry(*m_dialog, keyName, varName, value);

        // Accepted rows show no message and store the value exactly as typed.
        if (message == QStringLiteral("-")) {
            QVERIFY(m_env->messages.shown.empty());
            QVERIFY(saved);
            QCOMPARE(Q(m_dialog->GetRegistryInfo().GetValueText()), value);
            return;
        }
        QVERIFY(!saved);
        QVERIFY(m_dialog->isVisible());
        QCOMPARE(m_dialog->GetRegistryInfo().GetSubKey(), std::string("\\Before")); // nothing stored
        // A refused save does not write the remembered key; it is still empty because each test
        // starts with a fresh environment.
        QCOMPARE(ReadProgramSetting(kRememberedSubKey), std::string());
        QVERIFY(FocusIsOn(m_dialog->findChild<QWidget*>(focus)));
        if (message.isEmpty()) {
            QVERIFY(m_env->messages.shown.empty());
            return;
        }
        QCOMPARE(m_env->messages.shown.size(), size_t(1));
        const std::string key = message.toStdString();
        // The message text is taken from the Dialog section when that section has the key,
        // otherwise from the Message section; the expected text is looked up the same way.
        const std::string expected = GetResourceText(ResourceSection::Dialog, key).empty()
                                         ? GetResourceText(ResourceSection::Message, key)
                                         : GetResourceText(ResourceSection::Dialog, key);
        QCOMPARE(m_env->messages.shown[0].text, expected);
        QCOMPARE(m_dialog->Value()->currentText(), value); // a refused value is not cleared
    }

    void closingWithoutSavingResetsTheControls()
    {
        bool saved = false;
        m_dialog->SetSavedHandler([&saved] { saved = true; });
        CRegistryInfo existing = Entry("HKEY_USERS", "\\Soft", "Name", "Data", 2);
        // The first flag is IsOnlyToKey and the second IsToDelete, as the checks after ShowModal
        // confirm.
        existing.SetFlags(true, false);
        m_dialog->SetRegistryInfo(existing);
        m_dialog->ShowModal();
        QCOMPARE(m_dialog->RootKey()->currentText(), QStringLiteral("HKEY_USERS"));
        QCOMPARE(m_dialog->KeyName()->text(), QStringLiteral("\\Soft"));
        QCOMPARE(m_dialog->Value()->currentText(), QStringLiteral("Data"));
        QCOMPARE(m_dialog->DataType()->currentIndex(), 2);
        QVERIFY(m_dialog->IsOnlyToKey()->isChecked());
        QVERIFY(!m_dialog->IsToDelete()->isChecked());
        QVERIFY(FocusIsOn(m_dialog->VarName()));

        m_dialog->VarName()->setText(QStringLiteral("Changed"));
        // Closing discards the typed name: the record keeps "Name", and every control returns to
        // the new-entry defaults.
        m_dialog->onCloseClicked();
        QVERIFY(!saved);
        QVERIFY(!m_dialog->IsSaved());
        QVERIFY(!m_dialog->isVisible());
        QCOMPARE(m_dialog->GetRegistryInfo().GetValueName(), std::string("Name"));
        QCOMPARE(m_dialog->RootKey()->currentText(), QStringLiteral("HKEY_LOCAL_MACHINE"));
        QVERIFY(m_dialog->VarName()->text().isEmpty());
        QVERIFY(!m_dialog->IsOnlyToKey()->isChecked());
        QVERIFY(m_dialog->IsToDelete()->isChecked());
        QCOMPARE(m_dialog->DataType()->currentIndex(), 0);
    }

    void thePageLoadsEveryEntryAndStoresThemBack()
    {
        CInstallProject project;
        project.NewProject();
        CTask task;
        task.SetID(kTaskRegistry);
        task.SetType(ttDataSetting);
        // Data type 1 is Integer.
        CRegistryInfo integer = Entry("HKEY_LOCAL_MACHINE", "\\Software\\X", "Count", "5", 1);
        task.AddSubTask(integer.ToSubTask());
        // A stored type that is not a number reads as its default; the entry still loads.
        CSubTask broken = Entry("HKEY_CURRENT_USER", "\\B", "Name", "Text").ToSubTask();
        // Field 4 holds the data type, as the stored entries show. The text "abc" and the emptied
        // field 7 both read back as defaults: the type as String and IsToDelete as set, written
        // back as "0" and "1".
        broken.GetField(4)->SetValue("abc");
        broken.GetField(7)->SetValue("");
        task.AddSubTask(broken);
        project.ReplaceTask(task);

        TRegistryPage page;
        page.ApplyTexts();
        int counter = 10000;
        page.LoadFromProject(project, counter);
        QTableWidget* list = page.RegistryList();
        // The rows and the records must stay parallel, with one of each per subtask.
        QCOMPARE(list->rowCount(), 2);
        QCOMPARE(page.RegistryInfoList().size(), size_t(2));
        QCOMPARE(list->horizontalHeaderItem(4)->text(), QStringLiteral("Data type"));
        // Column 0 joins the root and the key; the operation type 0 shows as "Write".
        const QStringList first{QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\X"), QStringLiteral("Count"),
                                QStringLiteral("5"), QStringLiteral("Write"), QStringLiteral("Integer")};
        for (int column = 0; column < 5; ++column)
            QCOMPARE(list->item(0, column)->text(), first[column]);
        QCOMPARE(list->item(1, 4)->text(), QStringLiteral("String"));
        QVERIFY(page.RegistryInfoList()[1].IsToDelete());

        // The project is marked saved first, so the check after the write shows that
        // WriteToProject marks it as changed.
        project.SetSaved(true);
        QVERIFY(page.WriteToProject(project, counter));
        QVERIFY(!project.IsSaved());
        std::vector<std::string> ids;
        auto entries = StoredEntries(project, &ids);
        // Both subtasks are written back with the ID "999999".
        QCOMPARE(ids, (std::vector<std::string>{"999999", "999999"}));
        QCOMPARE(entries[0], (std::vector<std::string>{"HKEY_LOCAL_MACHINE", "\\Software\\X", "Count", "5",
                                                       "1", "0", "0", "1"}));
        QCOMPARE(entries[1],
                 (std::vector<std::string>{"HKEY_CURRENT_USER", "\\B", "Name", "Text", "0", "0", "0", "1"}));
    }

    void longTextsFitOrShowWhole()
    {
        // The page: a long key keeps both ends in the widest column and is whole in its tooltip.
        CInstallProject project;
        project.NewProject();
        CTask task;
        task.SetID(kTaskRegistry);
        task.SetType(ttDataSetting);
        const std::string key = "\\Software\\Microsoft\\Windows\\CurrentVersion\\Run\\Demo Tools";
        task.AddSubTask(Entry("HKEY_LOCAL_MACHINE", key.c_str(), "Start", "x").ToSubTask());
        project.ReplaceTask(task);
        TRegistryPage page;
        // A fixed width forces the long key column to share space with the other four columns.
        page.resize(556, 400);
        page.ApplyTexts();
        int counter = 10000;
        page.LoadFromProject(project, counter);
        // The page must be shown for the columns to be laid out; QTRY_COMPARE below waits until
        // the widths settle.
        page.show();
        QTableWidget* list = page.RegistryList();
        QCOMPARE(list->item(0, 0)->toolTip(), Q("HKEY_LOCAL_MACHINE" + key));
        QCOMPARE(list->horizontalHeaderItem(0)->toolTip(), list->horizontalHeaderItem(0)->text());
        QCOMPARE(list->textElideMode(), Qt::ElideMiddle);
        int others = 0;
        for (int column = 1; column < 5; ++column)
            others += list->columnWidth(column);
        // Column 0 takes exactly the width the viewport has left after the other four columns.
        QTRY_COMPARE(list->columnWidth(0), list->viewport()->width() - others);

        // The editor: the value list opens as wide as its longest bound folder.
        m_dialog->SetProject(&project);
        m_dialog->ShowModal();
        QComboBox* value = m_dialog->Value();
        QVERIFY(value->count() > 1);
        // The popup must be wider than the text of every item, so no bound folder is cut off.
        for (int i = 0; i < value->count(); ++i)
            QVERIFY2(value->view()->minimumWidth() >
                         value->fontMetrics().horizontalAdvance(value->itemText(i)),
                     qPrintable(value->itemText(i)));
        m_dialog->onCloseClicked();

        // The install-path registry dialog: every caption has room for its text, the fields
        // start after the captions and end where they ended.
        TPathRegistrySetting path;
        // Captions are measured only after ApplyTexts has set their texts and layout.
        path.ApplyTexts();
        for (const char* name : {"Label1", "Label2", "Label3"}) {
            auto* caption = path.findChild<QLabel*>(QLatin1String(name));
            QVERIFY2(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()), name);
            // The key field starts at or after the right edge of each caption.
            QVERIFY(path.KeyName()->x() >= caption->geometry().right());
        }
        // The description and the key field end at the same right edge, and the root combo starts
        // where the description starts.
        QCOMPARE(path.InstallStopDesc()->geometry().right(), path.KeyName()->geometry().right());
        QCOMPARE(path.RootKey()->x(), path.InstallStopDesc()->x());
    }

    void addAndEditGoThroughTheDialog()
    {
        CInstallProject project;
        project.NewProject();
        TRegistryPage page;
        int counter = 10000;
        // An empty project gives a page with no rows.
        page.LoadFromProject(project, counter);

        // Add opens the shared dialog, and each saved entry is appended as a new row.
        page.onAddClicked();
        QVERIFY(m_dialog->isVisible());
        m_dialog->DataType()->setCurrentIndex(2);
        // The data type set before the first save goes into its record and is seen again when that
        // row is edited.
        SaveEntry(*m_dialog, QStringLiteral("Software\\One"), QStringLiteral("A"), QStringLiteral("1"));
        page.onAddClicked();
        SaveEntry(*m_dialog, QStringLiteral("Software\\Two"), QStringLiteral("B"), QStringLiteral("2"));
        QCOMPARE(page.RegistryList()->rowCount(), 2);
        QCOMPARE(page.RegistryList()->item(1, 0)->text(),
                 QStringLiteral("HKEY_LOCAL_MACHINE\\Software\\Two"));

        // Edit the first row; a dialog closed without saving changes nothing.
        page.onEditClicked(); // nothing selected: nothing opens
        // With no row selected, edit does not open the dialog.
        QVERIFY(!m_dialog->isVisible());
        SelectRows(page.RegistryList(), {0});
        // Edit loads the selected row's record into the dialog.
        page.onEditClicked();
        QCOMPARE(m_dialog->VarName()->text(), QStringLiteral("A"));
        QCOMPARE(m_dialog->DataType()->currentIndex(), 2);
        m_dialog->VarName()->setText(QStringLiteral("Dropped"));
        m_dialog->onCloseClicked();
        QCOMPARE(page.RegistryInfoList()[0].GetValueName(), std::string("A"));
        page.onEditClicked();
        m_dialog->VarName()->setText(QStringLiteral("A2"));
        // Saving an edit updates both the row's cells and its record.
        m_dialog->onSaveClicked();
        QCOMPARE(page.RegistryList()->item(0, 1)->text(), QStringLiteral("A2"));
        QCOMPARE(page.RegistryInfoList()[0].GetValueName(), std::string("A2"));

        // A new entry starts from the defaults, with the key saved last.
        page.onAddClicked();
        QVERIFY(m_dialog->VarName()->text().isEmpty());
        QCOMPARE(m_dialog->DataType()->currentIndex(), 0);
        // The remembered key is the one from the last save, which was the edit of row 0, so it is
        // \Software\One rather than \Software\Two.
        QCOMPARE(m_dialog->KeyName()->text(), QStringLiteral("\\Software\\One"));
        m_dialog->onCloseClicked();

        QVERIFY(page.WriteToProject(project, counter));
        std::vector<std::string> ids;
        auto entries = StoredEntries(project, &ids);
        QCOMPARE(ids, (std::vector<std::string>{"999999", "999999"}));
        // Field 2 is the value name and field 4 the data type, which is the 2 chosen when the
        // entry was added.
        QCOMPARE(entries[0][2], std::string("A2"));
        QCOMPARE(entries[0][4], std::string("2"));
        QCOMPARE(entries[1][1], std::string("\\Software\\Two"));
    }

    void deletingSelectedRowsKeepsRowsAndRecordsParallel()
    {
        CInstallProject project;
        project.NewProject();
        CTask task;
        task.SetID(kTaskRegistry);
        task.SetType(ttDataSetting);
        // Five entries V0 to V4 under the same key, so the rows differ only by name.
        for (int i = 0; i < 5; ++i) {
            const std::string name = "V" + std::to_string(i);
            task.AddSubTask(Entry("HKEY_USERS", "\\K", name.c_str(), name.c_str()).ToSubTask());
        }
        project.ReplaceTask(task);
        TRegistryPage page;
        int counter = 10000;
        page.LoadFromProject(project, counter);

        // The rows are selected out of order; deleting 0, 2 and 4 must still remove exactly those
        // rows and their records.
        SelectRows(page.RegistryList(), {4, 0, 2});
        page.onDeleteClicked();
        QCOMPARE(page.RegistryList()->rowCount(), 2);
        QCOMPARE(page.RegistryInfoList().size(), size_t(2));
        for (int row = 0; row < 2; ++row) {
            // Row r keeps V(2r+1): row 0 holds V1 and row 1 holds V3.
            const std::string name = "V" + std::to_string(row * 2 + 1);
            QCOMPARE(page.RegistryList()->item(row, 1)->text(), Q(name));
            QCOMPARE(page.RegistryInfoList()[static_cast<size_t>(row)].GetValueName(), name);
        }
        SelectRows(page.RegistryList(), {1});
        // Editing after the deletion opens V3, so row 1 and record 1 still match.
        page.onEditClicked();
        QCOMPARE(m_dialog->VarName()->text(), QStringLiteral("V3"));
        m_dialog->onCloseClicked();

        page.onDeleteAllClicked();
        QCOMPARE(page.RegistryList()->rowCount(), 0);
        QVERIFY(page.WriteToProject(project, counter));
        // Writing an empty list keeps the registry task, now with zero subtasks.
        QVERIFY(project.FindTask(kTaskRegistry));
        QCOMPARE(project.FindTask(kTaskRegistry)->GetSubTaskCount(), size_t(0));
    }
};

QTEST_MAIN(RegistryTest)
#include "RegistryTest.moc"

// The registry page.
#include "ui/main/RegistryPage.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/RegistryOperation.h"
#include "ui/widgets/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPointer>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qb::ui {
namespace {

// There is one width per column, in column order. Column 0's width is only a starting value,
// because the constructor sets it to stretch.
constexpr int kColumnWidths[] = {207, 91, 91, 65, 65};
// These are the dialog text keys of the five column titles, in column order. ApplyTexts also uses
// each one as that header's tooltip.
constexpr const char* kColumnKeys[] = {"RegKeyDesc", "RegVarDesc", "RegVarValue", "OperationType",
                                       "RegValueType"};
constexpr int kRegistryIcon = 9; // index in the tree's picture strip

// Cuts the 16-by-16 picture at kRegistryIcon out of a horizontal strip loaded once. With index 9
// the strip must be at least 160 pixels wide; otherwise an empty icon is returned. That includes a
// strip that did not load and has width 0.
QIcon RegistryIcon()
{
    static const QPixmap strip(QStringLiteral(":/artwork/TreeIcons.png"));
    if ((kRegistryIcon + 1) * 16 > strip.width())
        return {};
    return QIcon(strip.copy(kRegistryIcon * 16, 0, 16, 16));
}

// Makes a flat 100-by-22 button, keeps it from shrinking below that size and appends it to the
// button row.
QToolButton* AddButton(QWidget* parent, QHBoxLayout* row, const char* name)
{
    QToolButton* button = MakeFlatButton(parent, name, QRect(0, 0, 100, 22));
    button->setMinimumSize(100, 22);
    row->addWidget(button);
    return button;
}

} // namespace

TRegistryPage::TRegistryPage(QWidget* parent) : TProjectPage(kRegistryPage, parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    // The five columns match kColumnWidths and kColumnKeys. Rows are added only through AppendRow,
    // so they stay parallel to m_records.
    m_registryList = new QTableWidget(0, 5, this);
    m_registryList->setObjectName(QStringLiteral("RegistryList"));
    m_registryList->verticalHeader()->hide();
    m_registryList->verticalHeader()->setDefaultSectionSize(20);
    m_registryList->horizontalHeader()->setSectionsClickable(false);
    m_registryList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_registryList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Cells cannot be edited in place. Every change goes through the registry-entry dialog, which
    // updates the record and the row together.
    m_registryList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_registryList->setShowGrid(true);
    m_registryList->setWordWrap(false);
    for (int column = 0; column < 5; ++column)
        m_registryList->setColumnWidth(column, kColumnWidths[column]);
    // The key column takes the width the others leave, and a key too long for it keeps its
    // root and its last part in view; the tooltip shows it whole.
    m_registryList->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_registryList->setTextElideMode(Qt::ElideMiddle);
    // A double-click opens the editor the same way the edit button does, on the topmost selected
    // row.
    connect(m_registryList, &QTableWidget::cellDoubleClicked, this, [this] { onEditClicked(); });
    box->addWidget(m_registryList, 1);

    auto* buttons = new QHBoxLayout;
    m_speedButton20 = AddButton(this, buttons, "SpeedButton20");
    m_speedButton21 = AddButton(this, buttons, "SpeedButton21");
    m_speedButton22 = AddButton(this, buttons, "SpeedButton22");
    m_speedButton23 = AddButton(this, buttons, "SpeedButton23");
    buttons->addStretch(1);
    box->addLayout(buttons);
    connect(m_speedButton20, &QToolButton::clicked, this, [this] { onAddClicked(); });
    connect(m_speedButton21, &QToolButton::clicked, this, [this] { onEditClicked(); });
    connect(m_speedButton22, &QToolButton::clicked, this, [this] { onDeleteClicked(); });
    connect(m_speedButton23, &QToolButton::clicked, this, [this] { onDeleteAllClicked(); });
}

// Titles come from the dialog section in column order. Each header's tooltip repeats its title, so
// a title cut short by a narrow column can still be read whole.
void TRegistryPage::ApplyTexts()
{
    QStringList titles;
    for (const char* key : kColumnKeys)
        titles << Text(ResourceSection::Dialog, key);
    m_registryList->setHorizontalHeaderLabels(titles);
    for (int column = 0; column < titles.size(); ++column)
        m_registryList->horizontalHeaderItem(column)->setToolTip(titles[column]);
    m_speedButton20->setText(Text(ResourceSection::Dialog, "AddNewInfo"));
    m_speedButton21->setText(Text(ResourceSection::Dialog, "ModifyInfo"));
    m_speedButton22->setText(Text(ResourceSection::Dialog, "DeleteSelect"));
    m_speedButton23->setText(Text(ResourceSection::Dialog, "DeleteAll"));
}

// The page state is reset before the task is looked up, so a project without kTaskRegistry shows
// an empty list and a fresh template. Only stRegistry subtasks become rows; other types are
// skipped.
void TRegistryPage::LoadFromProject(CInstallProject& project, int&)
{
    m_project = &project;
    m_records.clear();
    m_template = CRegistryInfo();
    // The rows go with the records, so that they stay parallel even without a task.
    m_registryList->setRowCount(0);
    const CTask* task = project.FindTask(kTaskRegistry);
    if (!task)
        return;
    for (size_t i = 0; i < task->GetSubTaskCount(); ++i) {
        const CSubTask* subTask = task->GetSubTask(i);
        if (subTask->GetType() != stRegistry)
            continue;
        CRegistryInfo info;
        info.LoadFromSubTask(*subTask);
        AppendRow(info);
    }
}

// The task is built from m_records alone, not from the table text: one subtask per record, in row
// order. It then replaces the project's task. The counter argument is not used.
bool TRegistryPage::WriteToProject(CInstallProject& project, int&)
{
    CTask task;
    task.SetID(kTaskRegistry);
    task.SetType(ttDataSetting);
    task.SetIsExec(false);
    for (const CRegistryInfo& info : m_records)
        task.AddSubTask(info.ToSubTask());
    project.ReplaceTask(task);
    return true;
}

TRegistryOperation* TRegistryPage::Dialog()
{
    // Instance() is tried first, so every add and edit shares one dialog once it exists.
    if (TRegistryOperation* dialog = TRegistryOperation::Instance())
        return dialog;
    // Made at program start; a page used on its own makes it on first use.
    return new TRegistryOperation(window());
}

// The record is pushed before the row is inserted, so m_records already holds the new last row's
// record when SetRow fills it. Passing true makes unknown codes show empty cells.
void TRegistryPage::AppendRow(const CRegistryInfo& info)
{
    m_records.push_back(info);
    int row = m_registryList->rowCount();
    m_registryList->insertRow(row);
    SetRow(row, info, true);
}

void TRegistryPage::SetRow(int row, const CRegistryInfo& info, bool adding)
{
    // Creates the item the first time a cell is written, then gives it the same text and tooltip.
    auto setCell = [&](int column, const QString& text) {
        QTableWidgetItem* cell = m_registryList->item(row, column);
        if (!cell) {
            cell = new QTableWidgetItem;
            m_registryList->setItem(row, column, cell);
        }
        cell->setText(text);
        cell->setToolTip(text);
    };
    // The key column shows the root and the subkey joined as they are; no separator is added here.
    setCell(0, ToQt(info.GetRootKey() + info.GetSubKey()));
    m_registryList->item(row, 0)->setIcon(RegistryIcon());
    setCell(1, ToQt(info.GetValueName()));
    setCell(2, ToQt(info.GetValueText()));
    // A code outside the known ones has no name: a new row shows nothing, an updated row
    // keeps what it showed.
    const int options[] = {OperationTypeOption(info.GetOperationType()), DataTypeOption(info.GetDataType())};
    for (int i = 0; i < 2; ++i) {
        if (options[i] >= 0)
            setCell(3 + i, ToQt(GetRegistryOptionText(options[i])));
        else if (adding)
            setCell(3 + i, QString());
    }
}

// The dialog starts from m_template, which LoadFromProject resets. The shared dialog can outlive
// the page, so the saved handler holds a QPointer and does nothing once the page is gone.
void TRegistryPage::onAddClicked()
{
    TRegistryOperation* dialog = Dialog();
    dialog->SetRegistryInfo(m_template);
    dialog->SetProject(m_project);
    QPointer<TRegistryPage> page(this);
    dialog->SetSavedHandler([page, dialog] {
        if (page)
            page->AppendRow(dialog->GetRegistryInfo());
    });
    dialog->ShowModal();
}

void TRegistryPage::onEditClicked()
{
    QList<QTableWidgetSelectionRange> ranges = m_registryList->selectedRanges();
    if (ranges.isEmpty())
        return;
    // Starting from rowCount, the smallest top row over all ranges is kept, so the topmost
    // selected row is edited. For example, ranges 4–6 and 1–2 pick row 1.
    int row = m_registryList->rowCount();
    for (const QTableWidgetSelectionRange& range : ranges)
        row = std::min(row, range.topRow());
    // The row must also name a record, because the edit reads m_records rather than the table.
    if (row < 0 || static_cast<size_t>(row) >= m_records.size())
        return;
    TRegistryOperation* dialog = Dialog();
    dialog->SetRegistryInfo(m_records[static_cast<size_t>(row)]);
    dialog->SetProject(m_project);
    QPointer<TRegistryPage> page(this);
    // The row index is captured by value. The handler checks it again because records may be
    // deleted before the save, in which case nothing is written. Passing false lets an unknown
    // code keep the cell's earlier text.
    dialog->SetSavedHandler([page, dialog, row] {
        if (!page || static_cast<size_t>(row) >= page->m_records.size())
            return;
        page->m_records[static_cast<size_t>(row)].CopyFrom(dialog->GetRegistryInfo());
        page->SetRow(row, page->m_records[static_cast<size_t>(row)], false);
    });
    dialog->ShowModal();
}

void TRegistryPage::onDeleteClicked()
{
    std::vector<int> rows;
    // Ranges can overlap, so each row is collected one by one and duplicates are removed after
    // sorting.
    for (const QTableWidgetSelectionRange& range : m_registryList->selectedRanges())
        for (int row = range.topRow(); row <= range.bottomRow(); ++row)
            rows.push_back(row);
    // From the last to the first, so that every index still names the same row and record.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    // For example, with rows 1 and 3 selected, removing 3 first leaves row 1 in place. Removing 1
    // first would shift the old row 3 to 2.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it) {
        if (static_cast<size_t>(*it) >= m_records.size())
            continue;
        m_registryList->removeRow(*it);
        m_records.erase(m_records.begin() + *it);
    }
}

// Clears the table and the records together, so they stay parallel. The template is kept.
void TRegistryPage::onDeleteAllClicked()
{
    m_registryList->setRowCount(0);
    m_records.clear();
}

} // namespace qb::ui

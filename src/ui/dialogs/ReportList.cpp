// The report-style list view.
#include "ui/dialogs/ReportList.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyledItemDelegate>

#include <algorithm>

namespace qb::ui {
namespace {

// The colour of the grid lines that GridDelegate draws over each cell.
const QColor kGridColour(200, 212, 240);

// Draws the grid: a line under every cell and one at its right edge.
class GridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The item is painted first so the lines end up on top of it. save/restore keeps the grid pen
    // from leaking into later painting.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        painter->save();
        painter->setPen(kGridColour);
        const QRect r = option.rect;
        // Only the bottom and right edges are drawn. The top and left edges of a cell are the
        // lines drawn by its neighbours above and to the left.
        painter->drawLine(r.bottomLeft(), r.bottomRight());
        painter->drawLine(r.topRight(), r.bottomRight());
        painter->restore();
    }
};

} // namespace

// Set up as a flat, read-only table: no tree decoration or expanding, whole-row selection and no
// in-place editing. multiSelect chooses between extended and single selection.
TReportList::TReportList(QWidget* parent, const char* name, bool multiSelect) : QTreeWidget(parent)
{
    setObjectName(QLatin1String(name));
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setIconSize(QSize(16, 16));
    // The delegate is parented to the list, so it is freed along with it.
    setItemDelegate(new GridDelegate(this));
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // The signal carries no item or column, only the fact that a row was double-clicked.
    connect(this, &QTreeWidget::itemDoubleClicked, this, [this] { emit RowDoubleClicked(); });
}

// The column count is set first so the labels and widths that follow apply to existing columns.
// Each header also gets its title as a tooltip.
void TReportList::SetColumns(const QList<Column>& columns)
{
    setColumnCount(static_cast<int>(columns.size()));
    QStringList titles;
    for (const Column& c : columns)
        titles << c.title;
    setHeaderLabels(titles);
    for (int i = 0; i < columns.size(); ++i) {
        setColumnWidth(i, columns[i].width);
        headerItem()->setToolTip(i, columns[i].title);
    }
}

void TReportList::SetColumnTitle(int column, const QString& title)
{
    // An out-of-range column is ignored rather than growing the header.
    if (column < 0 || column >= columnCount())
        return;
    headerItem()->setText(column, title);
    headerItem()->setToolTip(column, title);
}

// Cells past the column count are dropped, and missing cells stay empty. Example: with 4 columns,
// 5 cells fill columns 0 to 3, while 2 cells leave columns 2 and 3 blank. Every filled cell
// repeats its text as a tooltip.
QTreeWidgetItem* TReportList::AddRow(const QStringList& cells)
{
    auto* item = new QTreeWidgetItem(this);
    for (int i = 0; i < std::min<int>(static_cast<int>(cells.size()), columnCount()); ++i) {
        item->setText(i, cells[i]);
        item->setToolTip(i, cells[i]);
    }
    // The row icon goes on column 0 only; a null icon leaves rows without one.
    if (!m_rowIcon.isNull())
        item->setIcon(0, m_rowIcon);
    return item;
}

QStringList TReportList::Row(int row) const
{
    QStringList cells;
    // A row index outside the list gives an empty list, not a list of empty strings.
    if (QTreeWidgetItem* item = topLevelItem(row))
        for (int i = 0; i < columnCount(); ++i)
            cells << item->text(i);
    return cells;
}

QString TReportList::Cell(int row, int column) const
{
    QTreeWidgetItem* item = topLevelItem(row);
    return item && column >= 0 && column < columnCount() ? item->text(column) : QString();
}

void TReportList::SetCell(int row, int column, const QString& text)
{
    if (QTreeWidgetItem* item = topLevelItem(row); item && column >= 0 && column < columnCount()) {
        item->setText(column, text);
        item->setToolTip(column, text);
    }
}

// Scans every top-level item, so the result is in list order whatever order the rows were selected
// in.
QList<int> TReportList::SelectedRows() const
{
    QList<int> rows;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            rows << i;
    return rows;
}

int TReportList::FirstSelectedRow() const
{
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected())
            return i;
    return -1;
}

void TReportList::SelectRow(int row, bool add)
{
    QTreeWidgetItem* item = topLevelItem(row);
    if (!item)
        return;
    // Without add, the old selection is cleared and the current item replaces it. With add, the
    // earlier rows stay selected.
    if (!add)
        clearSelection();
    item->setSelected(true);
    setCurrentItem(item, 0,
                   add ? QItemSelectionModel::Select | QItemSelectionModel::Rows
                       : QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Removes rows from the highest index down, so each removal leaves the indices still to be deleted
// valid. Example: with rows 1 and 3 selected, row 3 goes first and row 1 is still row 1.
void TReportList::DeleteSelected()
{
    const QList<int> rows = SelectedRows();
    for (auto it = rows.crbegin(); it != rows.crend(); ++it)
        delete takeTopLevelItem(*it);
}

} // namespace qb::ui

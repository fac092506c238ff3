// A report-style list view as the pages and dialogs use it: a caption column followed by
// sub-item columns, the same icon on every row, whole-row selection, grid lines, read-only.
#pragma once

#include <QIcon>
#include <QList>
#include <QStringList>
#include <QTreeWidget>

namespace qb::ui {

class TReportList : public QTreeWidget
{
    Q_OBJECT
public:
    struct Column
    {
        QString title; // the design title; the interface texts replace it
        int width;
    };

    TReportList(QWidget* parent, const char* name, bool multiSelect);

    void SetColumns(const QList<Column>& columns);
    void SetColumnTitle(int column, const QString& title);
    void SetRowIcon(const QIcon& icon) { m_rowIcon = icon; }

    // Appends a row: cells[0] is the caption, the rest the sub-items; missing cells are empty.
    QTreeWidgetItem* AddRow(const QStringList& cells);
    int RowCount() const { return topLevelItemCount(); }
    QTreeWidgetItem* RowItem(int row) const { return topLevelItem(row); }
    // Every cell of a row, one per column; empty for a row that does not exist.
    QStringList Row(int row) const;
    // The text of a cell; empty outside the list.
    QString Cell(int row, int column) const;
    void SetCell(int row, int column, const QString& text);

    // The selected rows in list order; -1 when none is selected.
    QList<int> SelectedRows() const;
    int FirstSelectedRow() const;
    // Selects one row (adding to the selection with `add`).
    void SelectRow(int row, bool add = false);
    void DeleteSelected();
    void ClearRows() { clear(); }

signals:
    // A double click on a row.
    void RowDoubleClicked();

private:
    QIcon m_rowIcon;
};

} // namespace qb::ui

// The name=value editor of the bound folders page.
#include "ui/widgets/ValueListEditor.h"

#include <QHeaderView>

namespace qb::ui {

// The table starts with no rows and two columns, name and value.
TValueListEditor::TValueListEditor(QWidget* parent) : QTableWidget(0, 2, parent)
{
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Double-click is not a trigger, so the owner can handle it. The name cells cannot be edited
    // anyway, because AppendRow leaves them without ItemIsEditable.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed |
                    QAbstractItemView::SelectedClicked);
    verticalHeader()->setDefaultSectionSize(20);
}

void TValueListEditor::SetStrings(const QStringList& lines)
{
    // Old rows are removed first, so the call replaces the list rather than adding to it.
    setRowCount(0);
    for (const QString& line : lines) {
        // The split is at the first "=", so "a=b=c" gives name "a" and value "b=c".
        qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            AppendRow(line, {});
        else
            AppendRow(line.left(eq), line.mid(eq + 1));
    }
}

QStringList TValueListEditor::Strings() const
{
    QStringList lines;
    for (int row = 0; row < rowCount(); ++row)
        lines << Key(row) + QLatin1Char('=') + Value(row);
    return lines;
}

QString TValueListEditor::Key(int row) const
{
    const QTableWidgetItem* cell = item(row, 0);
    // A missing cell reads as an empty string.
    return cell ? cell->text() : QString();
}

QString TValueListEditor::Value(int row) const
{
    const QTableWidgetItem* cell = item(row, 1);
    return cell ? cell->text() : QString();
}

void TValueListEditor::SetValue(int row, const QString& value)
{
    // A row outside the table is ignored.
    if (row < 0 || row >= rowCount())
        return;
    if (QTableWidgetItem* cell = item(row, 1))
        cell->setText(value);
    else
        setItem(row, 1, new QTableWidgetItem(value));
}

void TValueListEditor::AppendRow(const QString& key, const QString& value)
{
    int row = rowCount();
    insertRow(row);
    auto* name = new QTableWidgetItem(key);
    // The name cell can be selected but not edited.
    name->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, 0, name);
    setItem(row, 1, new QTableWidgetItem(value));
}

int TValueListEditor::FindKey(const QString& key) const
{
    // The scan goes in row order, and the first case-insensitive match wins.
    for (int row = 0; row < rowCount(); ++row)
        if (Key(row).compare(key, Qt::CaseInsensitive) == 0)
            return row;
    return -1;
}

} // namespace qb::ui

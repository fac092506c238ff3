// A two-column editor of "name=value" lines: the name column is fixed, the value column can be
// edited in place (a key press or a click on the selected cell; a double-click is the owner's).
#pragma once

#include <QStringList>
#include <QTableWidget>

namespace qb::ui {

class TValueListEditor : public QTableWidget
{
    Q_OBJECT
public:
    explicit TValueListEditor(QWidget* parent = nullptr);

    // One row per line, split at the first "=" (a line without "=" is all name).
    void SetStrings(const QStringList& lines);
    // The rows as name, "=", value.
    QStringList Strings() const;

    QString Key(int row) const;
    QString Value(int row) const;
    void SetValue(int row, const QString& value);
    void AppendRow(const QString& key, const QString& value);
    // The first row whose name equals `key` without regard to letter case; -1 when none.
    int FindKey(const QString& key) const;
};

} // namespace qb::ui

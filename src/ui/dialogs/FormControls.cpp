// The control makers.
#include "ui/dialogs/FormControls.h"

#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/StorableInput.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QToolButton>

namespace qb::ui {
namespace {

// An empty rectangle, the default of every maker, leaves the widget's geometry as it is so a
// layout can place it.
void Place(QWidget* widget, const QRect& geometry)
{
    if (!geometry.isEmpty())
        widget->setGeometry(geometry);
}

} // namespace

QToolButton* MakeTextButton(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    // Without a rectangle the button is put at the origin at 81 x 22; the minimum size keeps any
    // layout from shrinking it below that.
    QToolButton* button = MakeFlatButton(parent, name, geometry.isEmpty() ? QRect(0, 0, 81, 22) : geometry);
    button->setText(text);
    button->setMinimumSize(81, 22);
    return button;
}

QLabel* MakeTextLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    QLabel* label = MakeLabel(parent, name, geometry);
    label->setText(text);
    // A translucent background lets the form's own background show through the label.
    label->setAttribute(Qt::WA_TranslucentBackground);
    return label;
}

QLabel* MakeBoldLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry)
{
    // Built on MakeTextLabel, so the bold label keeps the transparent background; only the bold
    // flag of its current font changes.
    QLabel* label = MakeTextLabel(parent, name, text, geometry);
    QFont bold = label->font();
    bold.setBold(true);
    label->setFont(bold);
    return label;
}

QCheckBox* MakeFlagBox(QWidget* parent, const char* name, bool checked, const QRect& geometry)
{
    // The box is first put at the rectangle's corner; Place then applies the full rectangle, size
    // included, when it is not empty.
    QCheckBox* box = MakeCheckBox(parent, name, geometry.topLeft());
    box->setChecked(checked);
    Place(box, geometry);
    return box;
}

TToggleLabel* MakeToggleLabel(QWidget* parent, const char* name, QCheckBox* checkBox, const QString& text,
                              const QRect& geometry)
{
    // The label is built around the check box it toggles.
    auto* label = new TToggleLabel(checkBox, parent);
    label->setObjectName(QLatin1String(name));
    label->setText(text);
    label->setAttribute(Qt::WA_TranslucentBackground);
    Place(label, geometry);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Edits and editable combos get RefuseUnstorableInput; the drop-down list below does not, as
    // its text comes only from its items.
    RefuseUnstorableInput(edit);
    Place(edit, geometry);
    return edit;
}

QComboBox* MakeEditCombo(QWidget* parent, const char* name, int rows, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setEditable(true);
    // With NoInsert, typing into the combo never adds an entry to its list.
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setMaxVisibleItems(rows);
    RefuseUnstorableInput(combo);
    Place(combo, geometry);
    return combo;
}

QComboBox* MakeDropDownList(QWidget* parent, const char* name, int rows, const QRect& geometry)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setMaxVisibleItems(rows);
    Place(combo, geometry);
    return combo;
}

QIcon TreeIcon(int index)
{
    // The strip is loaded on every call; picture i is the 16 x 16 square at x = 16 * i, so index 7
    // needs a strip at least 128 pixels wide. A missing strip or an index out of range gives a
    // null icon.
    const QPixmap strip(QStringLiteral(":/artwork/TreeIcons.png"));
    constexpr int kSize = 16;
    if (strip.isNull() || index < 0 || (index + 1) * kSize > strip.width())
        return {};
    return QIcon(strip.copy(index * kSize, 0, kSize, kSize));
}

} // namespace qb::ui

// Makers for the controls of the installer page dialogs, the list dialogs and their pages, on
// top of the small controls of DialogControls.h: each control gets its object name and design
// text, and every edit whose text goes into the project refuses text the file cannot hold.
#pragma once

#include <QIcon>
#include <QRect>
#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

namespace qb::ui {

class TToggleLabel;

// A design text of the form (UTF-8 source text).
inline QString DesignText(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// A flat command button with a text; an empty rectangle leaves the placement to a layout.
QToolButton* MakeTextButton(QWidget* parent, const char* name, const QString& text,
                            const QRect& geometry = {});
// A transparent label with a text, and its bold form (the headings of the dialogs).
QLabel* MakeTextLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry = {});
QLabel* MakeBoldLabel(QWidget* parent, const char* name, const QString& text, const QRect& geometry = {});
// A check box without caption (13 x 13) and the label beside it that toggles it.
QCheckBox* MakeFlagBox(QWidget* parent, const char* name, bool checked, const QRect& geometry = {});
TToggleLabel* MakeToggleLabel(QWidget* parent, const char* name, QCheckBox* checkBox, const QString& text,
                              const QRect& geometry = {});
// An edit whose text goes into the project.
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry = {});
// An editable combo box whose text goes into the project; `rows` visible in its list.
QComboBox* MakeEditCombo(QWidget* parent, const char* name, int rows, const QRect& geometry = {});
// A drop-down list (not editable).
QComboBox* MakeDropDownList(QWidget* parent, const char* name, int rows, const QRect& geometry = {});

// A picture of the tree icon strip (indexes 3 to 12), used for the rows of the lists.
QIcon TreeIcon(int index);

} // namespace qb::ui

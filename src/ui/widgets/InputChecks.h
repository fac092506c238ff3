// The Qt forms of the shared input checks and pickers of the pages and dialogs: each check
// shows its message, puts the focus on the offending control and gives false.
#pragma once

#include <QString>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qb::ui {

// CheckFileNameText on `text`: false without a message box when it is empty under `notEmpty`
// (the control shows the required-input hint instead), false with the Dialog text "InputError"
// when it holds any of * ? " < > |. On false the control gets the focus. A line break is
// refused too (see CheckStorableInput).
bool CheckFileNameInput(QWidget* control, const QString& text, bool notEmpty);
bool CheckFileNameInput(QLineEdit* edit, bool notEmpty);

// The name of the field a control edits: its accessible name, else the text of the label whose
// buddy it is, without "&", a leading "*" and a final colon; empty when it has neither.
QString FieldCaption(const QWidget* control);

// False, with the focus on the control, for a text the project file cannot hold: a "<"
// (Dialog "InputError") or a line break (Dialog "LineBreakFieldError" naming the field, or
// "LineBreakError" for a control without a caption).
bool CheckStorableInput(QWidget* control, const QString& text);
bool CheckStorableInput(QLineEdit* edit);

// IsNumberText on the edit's text; otherwise the edit is emptied and focused, the Message
// "NumberValueError" is shown and the result is false.
bool CheckNumberInput(QLineEdit* edit);

// Selects the first item whose text equals `text` exactly; false, with the selection left
// alone, when none does.
bool SelectComboItem(QComboBox* combo, const QString& text);

// The folder that BrowseForFolder opens at; callers set it first. Empty at start.
void SetBrowseStartFolder(const QString& folder);
QString BrowseStartFolder();

// A folder chosen through the FileChooser seam, opening at the browse start folder. True with
// `folder` set (no final separator except the root); false when cancelled.
bool BrowseForFolder(QWidget* owner, const QString& title, QString& folder);

} // namespace qb::ui

// Keeps text that the project file cannot hold out of the edits: a "<" would cut the value when
// it is read back and a line break would split it into separate fields.
#pragma once

#include <QString>
#include <QValidator>

class QComboBox;
class QLineEdit;
class QWidget;

namespace qb::ui {

// False for a text holding "<", a carriage return or a line feed.
bool IsStorableText(const QString& text);

// The Dialog text "InputError" in an information box with the default caption: the answer to a
// chosen file whose name the project file could not hold.
void ShowInputError(QWidget* owner);

// Refuses, as it is typed or pasted, any text that IsStorableText rejects.
class TStorableTextValidator : public QValidator
{
    Q_OBJECT
public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};

// Puts the validator on an edit or on the edit of an editable combo box.
void RefuseUnstorableInput(QLineEdit* edit);
void RefuseUnstorableInput(QComboBox* combo);

} // namespace qb::ui

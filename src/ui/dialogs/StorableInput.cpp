// The validator of the edits that store a value in the project.
#include "ui/dialogs/StorableInput.h"

#include "common/PublicFunctions.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"

#include <QComboBox>
#include <QLineEdit>

namespace qb::ui {

// One occurrence of any of the three characters rejects the whole text; an empty text is storable.
bool IsStorableText(const QString& text)
{
    return !text.contains(QLatin1Char('<')) && !text.contains(QLatin1Char('\r')) &&
           !text.contains(QLatin1Char('\n'));
}

QValidator::State TStorableTextValidator::validate(QString& input, int&) const
{
    // Invalid rather than Intermediate, so the edit drops the keystroke or paste at once instead
    // of holding a text it could never accept; the cursor position is not used.
    return IsStorableText(input) ? Acceptable : Invalid;
}

void ShowInputError(QWidget* owner)
{
    ShowMessageBox(owner, GetResourceText(ResourceSection::Dialog, "InputError"), {}, false);
}

void RefuseUnstorableInput(QLineEdit* edit)
{
    // The validator is parented to the edit, so Qt deletes it with the edit.
    edit->setValidator(new TStorableTextValidator(edit));
}

void RefuseUnstorableInput(QComboBox* combo)
{
    // A combo box that is not editable has no text to type, so it gets no validator.
    if (combo->isEditable())
        combo->setValidator(new TStorableTextValidator(combo));
}

} // namespace qb::ui

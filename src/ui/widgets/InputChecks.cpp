// The Qt forms of the input checks and the folder picker.
#include "ui/widgets/InputChecks.h"

#include "common/PublicFunctions.h"
#include "texts/TextHelpers.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/RequiredHint.h"
#include "xml/TextReplace.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>

namespace qb::ui {
namespace {

// One start folder, kept in a function-local static, is shared by every BrowseForFolder call.
QString& StartFolder()
{
    static QString folder;
    return folder;
}

// Message boxes are owned by the control's top-level window; a null control gives a null owner.
void* OwnerOf(QWidget* control)
{
    return control ? static_cast<void*>(control->window()) : nullptr;
}

void Focus(QWidget* control)
{
    if (control)
        control->setFocus(Qt::OtherFocusReason);
}

} // namespace

QString FieldCaption(const QWidget* control)
{
    if (!control)
        return {};
    QString caption = control->accessibleName();
    // Failing an accessible name, the first label in the window whose buddy is this control gives
    // the caption.
    if (caption.isEmpty() && control->window()) {
        for (const QLabel* label : control->window()->findChildren<QLabel*>()) {
            if (label->buddy() == control) {
                caption = label->text();
                break;
            }
        }
    }
    // Without the shortcut mark and the leading "*" that marks a required field.
    caption.remove(QLatin1Char('&'));
    caption = caption.trimmed();
    while (caption.startsWith(QLatin1Char('*')))
        caption.remove(0, 1);
    // Both ":" and the full-width colon are stripped, so "*&Name：" becomes "Name".
    while (caption.endsWith(QLatin1Char(':')) || caption.endsWith(QChar(0xFF1A)))
        caption.chop(1);
    return caption;
}

bool CheckStorableInput(QWidget* control, const QString& text)
{
    std::string message;
    // "<" is tested first, so a text holding both "<" and a line break gets "InputError".
    if (text.contains(QLatin1Char('<'))) {
        message = GetResourceText(ResourceSection::Dialog, "InputError");
    } else if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'))) {
        // Pasted lines look like one line in the edit: the message says which field holds them.
        const QString caption = FieldCaption(control);
        message = caption.isEmpty()
                      ? GetResourceText(ResourceSection::Dialog, "LineBreakError")
                      : ReplaceAll(GetResourceText(ResourceSection::Dialog, "LineBreakFieldError"), "[1]",
                                   FromQt(caption));
    } else {
        return true;
    }
    // The focus moves before the box opens, so closing the box leaves the user in the named field.
    Focus(control);
    ShowMessageBox(OwnerOf(control), message, {}, false);
    return false;
}

bool CheckStorableInput(QLineEdit* edit)
{
    return CheckStorableInput(edit, edit->text());
}

bool CheckFileNameInput(QWidget* control, const QString& text, bool notEmpty)
{
    // The focus moves before the message, so the box returns to the field it names.
    if (notEmpty && text.isEmpty()) {
        // The required check comes first, so an empty required field gets the hint and no message
        // box.
        Focus(control);
        ShowRequiredHint(control);
        return false;
    }
    static const QString kForbidden = QStringLiteral("*?\"<>|");
    // Any forbidden character hands the text to CheckFileNameText, which shows the message, so
    // CheckStorableInput is not reached on this path.
    for (QChar c : kForbidden) {
        if (text.contains(c)) {
            Focus(control);
            return CheckFileNameText(OwnerOf(control), FromQt(text), notEmpty);
        }
    }
    // "<" is already in kForbidden, so only line breaks can still be refused here.
    return CheckStorableInput(control, text);
}

bool CheckFileNameInput(QLineEdit* edit, bool notEmpty)
{
    return CheckFileNameInput(edit, edit->text(), notEmpty);
}

bool CheckNumberInput(QLineEdit* edit)
{
    if (IsNumberText(FromQt(edit->text())))
        return true;
    // The edit is emptied before the message, so the user starts again from an empty field.
    edit->clear();
    Focus(edit);
    ShowMessageByKey(OwnerOf(edit), "NumberValueError");
    return false;
}

bool SelectComboItem(QComboBox* combo, const QString& text)
{
    // The first exact, case-sensitive match is selected.
    for (int i = 0; i < combo->count(); ++i) {
        if (combo->itemText(i) == text) {
            combo->setCurrentIndex(i);
            return true;
        }
    }
    return false;
}

void SetBrowseStartFolder(const QString& folder)
{
    StartFolder() = folder;
}

QString BrowseStartFolder()
{
    return StartFolder();
}

bool BrowseForFolder(QWidget* owner, const QString& title, QString& folder)
{
    FileRequest request;
    request.kind = FileRequest::Kind::Folder;
    request.title = title;
    request.startFolder = StartFolder();
    QStringList chosen = GetFileChooser().Choose(owner, request);
    // An empty first path is treated like a cancel, and `folder` is left unchanged.
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return false;
    folder = chosen.front();
    // Trailing "/" characters are removed but the root is kept: "/home/x/" gives "/home/x", and
    // "/" stays "/".
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return true;
}

} // namespace qb::ui

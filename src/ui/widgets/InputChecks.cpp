// The Qt forms of the input checks and the folder picker.
#include "ui/widgets/InputChecks.h"

#include "common/PublicFunctions.h"
#include "texts/TextHelpers.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/RequiredHint.h"

#include <QComboBox>
#include <QLineEdit>
#include <QWidget>

namespace qb::ui {
namespace {

QString& StartFolder()
{
    static QString folder;
    return folder;
}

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

bool CheckStorableInput(QWidget* control, const QString& text)
{
    const char* key = nullptr;
    if (text.contains(QLatin1Char('<')))
        key = "InputError";
    else if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
        key = "LineBreakError";
    if (!key)
        return true;
    Focus(control);
    ShowMessageBox(OwnerOf(control), GetResourceText(ResourceSection::Dialog, key), {}, false);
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
        Focus(control);
        ShowRequiredHint(control);
        return false;
    }
    static const QString kForbidden = QStringLiteral("*?\"<>|");
    for (QChar c : kForbidden) {
        if (text.contains(c)) {
            Focus(control);
            return CheckFileNameText(OwnerOf(control), FromQt(text), notEmpty);
        }
    }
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
    edit->clear();
    Focus(edit);
    ShowMessageByKey(OwnerOf(edit), "NumberValueError");
    return false;
}

bool SelectComboItem(QComboBox* combo, const QString& text)
{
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
    if (chosen.isEmpty() || chosen.front().isEmpty())
        return false;
    folder = chosen.front();
    while (folder.size() > 1 && folder.endsWith(QLatin1Char('/')))
        folder.chop(1);
    return true;
}

} // namespace qb::ui

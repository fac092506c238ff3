// The new-folder dialog.
#include "ui/dialogs/CreateNewDir.h"

#include "common/PublicFunctions.h"
#include "package/build/PackagePreparation.h"
#include "project/SpecialFolders.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/RequiredHint.h"
#include "ui/widgets/ValueListEditor.h"
#include "xml/TextReplace.h"

#include <QComboBox>
#include <QLineEdit>
#include <QToolButton>

namespace qb::ui {
namespace {
constexpr int kWidth = 415;
constexpr int kHeight = 125;
// The shortest name, counted with its leading separator. "\abc" (4 characters) passes; "\ab" (3)
// is refused.
constexpr int kShortestName = 4;
} // namespace

// `m_dirList` is held as a QPointer, so a list destroyed while the dialog is open reads as null in
// btnCreateNewFolderClick.
TCreateNewDir::TCreateNewDir(TValueListEditor* dirList, QWidget* owner) : TBaseForm(owner), m_dirList(dirList)
{
    setObjectName(QStringLiteral("CreateNewDir"));
    resize(kWidth, kHeight);
    m_label1 = MakeLabel(this, "Label1", QRect(14, 52, 52, 18));
    m_srcPathList = new QComboBox(this);
    m_srcPathList->setObjectName(QStringLiteral("SrcPathList"));
    m_srcPathList->setGeometry(68, 49, 150, 22);
    // Index 0 (sfInstallDir) is preselected. The absolute-directory token is added only after the
    // selection is made, so it stays last.
    for (int token :
         {sfInstallDir, sfWindowsDirectory, sfSystemDirectory, sfDesktopDirectory, sfProgramFiles})
        m_srcPathList->addItem(ToQt(SpecialFolderToken(token)));
    m_srcPathList->setCurrentIndex(0);
    m_srcPathList->addItem(ToQt(SpecialFolderToken(sfAbsoluteDirectory)));
    m_pathName = new QLineEdit(this);
    m_pathName->setObjectName(QStringLiteral("PathName"));
    m_pathName->setGeometry(224, 49, 178, 22);

    m_btnCreateNewFolder = MakeFlatButton(this, "btnCreateNewFolder", QRect(8, kHeight - 27, 110, 22));
    m_btnCloseWindow = MakeFlatButton(this, "btnCloseWindow", QRect(kWidth - 8 - 81, kHeight - 27, 81, 22));
    connect(m_btnCreateNewFolder, &QToolButton::clicked, this, [this] { btnCreateNewFolderClick(); });
    connect(m_btnCloseWindow, &QToolButton::clicked, this, [this] { btnCloseWindowClick(); });
    // Choosing a token moves the focus to the name box, so typing continues there.
    connect(m_srcPathList, &QComboBox::currentIndexChanged, this, [this] { m_pathName->setFocus(); });
    // Enter in the name box works like the create button.
    connect(m_pathName, &QLineEdit::returnPressed, this, [this] { btnCreateNewFolderClick(); });

    ShowBottomLine(32);
    setWindowTitle(Text(ResourceSection::Dialog, "CreateNewFolderTitle"));
    // Called last because it writes into the label and buttons made above.
    ApplyTexts();
}

void TCreateNewDir::ApplyTexts()
{
    m_label1->setText(Text(ResourceSection::Dialog, "FolderDesc"));
    m_btnCreateNewFolder->setText(Text(ResourceSection::Dialog, "CreateFolder"));
    m_btnCloseWindow->setText(Text(ResourceSection::Dialog, "CloseWindow"));
}

// An empty name is returned unchanged, so the empty check in btnCreateNewFolderClick still sees it
// as empty.
QString TCreateNewDir::FolderBelowToken(const QString& name)
{
    // A target is a token, a separator and a path below it: "Data" names the folder "\Data".
    if (name.isEmpty() || name.startsWith(QLatin1Char('\\')) || name.startsWith(QLatin1Char('/')))
        return name;
    return QLatin1Char('\\') + name;
}

// Works on a copy, because QString::replace changes the string it is called on.
QString TCreateNewDir::WindowsFolderName(const QString& typed)
{
    QString name = typed;
    return name.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// The checks run in a fixed order, and the first refusal returns with the dialog open. For
// example, "ab" becomes "\ab" (3 characters) and is refused as too short, while "a/b" becomes
// "\a\b" (4) and goes on to the input check.
void TCreateNewDir::btnCreateNewFolderClick()
{
    if (!m_dirList)
        return;
    const QString typed = WindowsFolderName(m_pathName->text());
    const QString name = FolderBelowToken(typed);
    // Testing `typed` here gives the same result as testing `name`, because FolderBelowToken
    // leaves an empty name empty.
    if (typed.isEmpty()) {
        m_pathName->setFocus();
        ShowRequiredHint(m_pathName);
        return;
    }
    if (name.size() < kShortestName) {
        m_pathName->setFocus();
        ShowMessageBox(static_cast<QWidget*>(this),
                       GetResourceText(ResourceSection::Dialog, "FolderNameTooShort"), {}, false);
        return;
    }
    // The row would be refused when the page is left, and a target cannot be edited there.
    if (!CheckFileNameInput(m_pathName, typed, false))
        return;
    // The combo's token text is joined directly with the name, which already begins with its
    // separator. For example, a token T and "Data" give "T\Data".
    const QString folder = m_srcPathList->currentText() + name;
    // The builder's own rule, so that a folder made here never fails a build.
    if (!IsUsableTarget(FromQt(folder), true)) {
        m_pathName->setFocus();
        std::string text = GetResourceText(ResourceSection::Message, "InvalidTargetError");
        text = ReplaceAll(text, "[2]", GetResourceText(ResourceSection::Dialog, "NewFolderTarget"));
        ShowMessageBox(static_cast<QWidget*>(this), ReplaceAll(text, "[1]", FromQt(folder)), {}, false);
        return;
    }
    // A key index of 0 or more means the folder is already in the list.
    if (m_dirList->FindKey(folder) >= 0) {
        ShowMessageBox(static_cast<QWidget*>(this), GetResourceText(ResourceSection::Dialog, "FolderExist"),
                       {}, false);
        return;
    }
    // The value is empty, so the new row is not yet bound to a source.
    m_dirList->AppendRow(folder, QString());
    close();
}

void TCreateNewDir::btnCloseWindowClick()
{
    close();
}

} // namespace qb::ui

// The bound folders page.
#include "ui/main/BoundFoldersPage.h"

#include "common/PublicFunctions.h"
#include "package/build/BuildPreparation.h"
#include "package/build/PackagePreparation.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/CreateNewDir.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/main/DesktopLauncher.h"
#include "ui/main/DroppedFiles.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"
#include "ui/widgets/ValueListEditor.h"
#include "xml/TextReplace.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace qb::ui {
namespace {
// The text colour of target cells that IsUsableTarget refuses.
const QColor kUnusableTargetColour(192, 0, 0);

QStringList DroppedFolders(const QMimeData* mime)
{
    QStringList folders;
    // Only local paths that exist as directories are kept; dropped files and missing paths are
    // ignored.
    for (const QString& path : DroppedLocalPaths(mime))
        if (QFileInfo(path).isDir())
            folders << path;
    return folders;
}
} // namespace

TBoundFoldersPage::TBoundFoldersPage(QWidget* parent) : TProjectPage(kBoundFoldersPage, parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    m_lbFolderList = new QLabel(this);
    m_lbFolderList->setObjectName(QStringLiteral("lbFolderList"));
    box->addWidget(m_lbFolderList);
    m_dirList = new TValueListEditor(this);
    m_dirList->setObjectName(QStringLiteral("DirList"));
    m_dirList->setColumnWidth(0, 226);
    m_dirList->setColumnWidth(1, 299);
    box->addWidget(m_dirList, 1);
    // currentCellChanged passes the row first, while DirListSelectCell takes the column first, so
    // the lambda swaps them.
    connect(m_dirList, &QTableWidget::currentCellChanged, this,
            [this](int row, int column) { DirListSelectCell(column, row); });
    connect(m_dirList, &QTableWidget::cellDoubleClicked, this, [this] { DirListDblClick(); });

    auto* buttons = new QHBoxLayout;
    m_btnNewFolder = MakeFlatButton(this, "btnNewFolder", QRect(0, 0, 110, 22));
    m_btnDeleteFolder = MakeFlatButton(this, "btnDeleteFolder", QRect(0, 0, 110, 22));
    m_btnFolderBrowse = MakeFlatButton(this, "btnFolderBrowse", QRect(0, 0, 110, 22));
    for (QToolButton* button : {m_btnNewFolder, m_btnDeleteFolder, m_btnFolderBrowse}) {
        // The minimum size keeps the layout from shrinking the buttons below their 110 by 22
        // design size.
        button->setMinimumSize(110, 22);
        buttons->addWidget(button);
    }
    buttons->addStretch(1);
    box->addLayout(buttons);
    connect(m_btnNewFolder, &QToolButton::clicked, this, [this] { btnNewFolderClick(); });
    connect(m_btnDeleteFolder, &QToolButton::clicked, this, [this] { btnDeleteFolderClick(); });
    connect(m_btnFolderBrowse, &QToolButton::clicked, this, [this] { btnFolderBrowseClick(); });
    // Drops are handled by this page itself, not by the table; see dragEnterEvent and dropEvent.
    setAcceptDrops(true);
}

void TBoundFoldersPage::ApplyTexts()
{
    m_lbFolderList->setText(Text(ResourceSection::Dialog, "FolderList"));
    m_dirList->setHorizontalHeaderLabels(
        {Text(ResourceSection::Dialog, "FolderDesc"), Text(ResourceSection::Dialog, "FolderBindDesc")});
    m_dirList->setToolTip(Text(ResourceSection::Dialog, "FolderViewHint"));
    m_btnNewFolder->setText(Text(ResourceSection::Dialog, "NewFolder"));
    m_btnDeleteFolder->setText(Text(ResourceSection::Dialog, "DeleteFolder"));
    m_btnFolderBrowse->setText(Text(ResourceSection::Dialog, "FolderBrowse"));
}

void TBoundFoldersPage::LoadFromProject(CInstallProject& project, int&)
{
    // Kept so that sources written relative to the project file can be resolved when browsing or
    // opening a folder.
    m_projectFolder = ProjectFolderOf(project);
    // Starts on the first row; with an empty list HasCurrentRow is false until a row exists.
    m_currentRow = 0;
    std::vector<std::string> lines;
    project.GetBoundFolders(lines, false);
    QStringList rows;
    for (const std::string& line : lines)
        rows << ToQt(line);
    m_dirList->SetStrings(rows);
    // Must come after SetStrings, because it colours the items that SetStrings created.
    MarkUnusableTargets();
}

void TBoundFoldersPage::MarkUnusableTargets()
{
    // Older files may hold targets the build refuses ("[InstallDir]/Web"): they are shown in
    // red with the reason, so that the row can be removed and the folder made again.
    for (int row = 0; row < m_dirList->rowCount(); ++row) {
        QTableWidgetItem* item = m_dirList->item(row, 0);
        // Rows without a target item are skipped, and usable targets keep their normal look.
        if (!item || IsUsableTarget(FromQt(item->text()), true))
            continue;
        item->setForeground(kUnusableTargetColour);
        item->setToolTip(Text(ResourceSection::Dialog, "InvalidTargetHint"));
    }
}

bool TBoundFoldersPage::WriteToProject(CInstallProject& project, int& subTaskCounter)
{
    // Both cells of every row are checked before anything is built, so a refusal leaves the
    // project's task exactly as it was.
    for (int row = 0; row < m_dirList->rowCount(); ++row) {
        for (int column = 0; column < 2; ++column) {
            const QString text = column == 0 ? m_dirList->Key(row) : m_dirList->Value(row);
            if (!CheckFileNameInput(m_dirList, text, false)) {
                // The message names no row; selecting it shows which one was refused.
                m_dirList->setCurrentCell(row, column);
                return false;
            }
        }
    }
    // All rows go into one stGetAllVar subtask as ftPathDesc and ftPathValue pairs, target then
    // source, so two rows give four fields; rows marked in red are written as they stand.
    CSubTask folders;
    folders.SetID(NextSubTaskID(subTaskCounter));
    folders.SetType(stGetAllVar);
    for (int row = 0; row < m_dirList->rowCount(); ++row) {
        folders.AddField(ftPathDesc, FromQt(m_dirList->Key(row)));
        folders.AddField(ftPathValue, FromQt(m_dirList->Value(row)));
    }
    // The task is rebuilt whole and ReplaceTask puts it in place of the project's
    // kTaskBoundFolders.
    CTask task;
    task.SetID(kTaskBoundFolders);
    task.SetType(ttDataSetting);
    task.SetIsExec(false);
    task.AddSubTask(folders);
    project.ReplaceTask(task);
    return true;
}

void TBoundFoldersPage::DirListSelectCell(int, int row)
{
    // A row of -1 arrives when the current cell is cleared; ignoring it keeps the last real row
    // for the buttons.
    if (row >= 0)
        m_currentRow = row;
}

bool TBoundFoldersPage::HasCurrentRow() const
{
    // m_currentRow can point past the end, for example after the last row is removed, so every
    // button checks it first.
    return m_currentRow >= 0 && m_currentRow < m_dirList->rowCount();
}

QString TBoundFoldersPage::SourceFolderPath(const QString& source) const
{
    // ResolveSourceFolder turns a source written relative to the project folder into a usable
    // path.
    return ToQt(ResolveSourceFolder(m_projectFolder, FromQt(source)));
}

void TBoundFoldersPage::DirListDblClick()
{
    if (!HasCurrentRow())
        return;
    // The row is captured before the modal folder dialog runs.
    const int row = m_currentRow;
    SetBrowseStartFolder(SourceFolderPath(m_dirList->Value(row)));
    QString folder;
    // Cancelling the folder dialog leaves the row's source as it was.
    if (BrowseForFolder(window(), Text(ResourceSection::Dialog, "FolderSelect"), folder))
        m_dirList->SetValue(row, folder);
}

void TBoundFoldersPage::btnNewFolderClick()
{
    auto* dialog = new TCreateNewDir(m_dirList, window());
    // Texts are applied before ShowModal, so the dialog opens in the current language.
    dialog->ApplyTexts();
    dialog->ShowModal();
}

void TBoundFoldersPage::btnDeleteFolderClick()
{
    if (!HasCurrentRow())
        return;
    const QString target = m_dirList->Key(m_currentRow);
    // The install folder's row cannot be deleted, whatever the letter case of its token.
    if (target.compare(ToQt(SpecialFolderToken(sfInstallDir)), Qt::CaseInsensitive) == 0)
        return;
    const std::string text =
        ReplaceAll(GetResourceText(ResourceSection::Message, "DeleteFolderPrompt"), "[1]", FromQt(target));
    if (!ShowMessageBox(static_cast<QWidget*>(window()), text,
                        GetResourceText(ResourceSection::Message, "DeleteTitle"), true))
        return;
    // The row number stays, so it now names the row that followed.
    const int row = m_currentRow;
    m_dirList->removeRow(row);
    // removeRow can move the current cell and so call DirListSelectCell; restoring the saved
    // number undoes that.
    m_currentRow = row;
}

void TBoundFoldersPage::btnFolderBrowseClick()
{
    if (!HasCurrentRow())
        return;
    const QString source = m_dirList->Value(m_currentRow);
    // A row without a source has nothing to open, so nothing happens.
    if (source.isEmpty())
        return;
    // The folder goes to the desktop's file manager as a location, never through a shell.
    GetDesktopLauncher().OpenUrl(QUrl::fromLocalFile(SourceFolderPath(source)));
}

void TBoundFoldersPage::DropFolders(const QStringList& paths)
{
    for (const QString& path : paths)
        DropFolder(QDir::cleanPath(path));
}

void TBoundFoldersPage::DropFolder(const QString& path)
{
    // An unstorable path is refused before any row changes.
    if (!IsStorableText(path)) {
        ShowInputError(this);
        return;
    }
    const QString installDir = ToQt(SpecialFolderToken(sfInstallDir));
    const int installRow = m_dirList->FindKey(installDir);
    // An existing install row that is still unbound takes the drop; once it is bound, later drops
    // make rows below it.
    if (installRow >= 0 && m_dirList->Value(installRow).isEmpty()) {
        m_dirList->SetValue(installRow, path);
        return;
    }
    // Dropping ".../Docs" gives the install token followed by "\Docs".
    const QString target = installDir + QLatin1Char('\\') + QFileInfo(path).fileName();
    // Both tests run on the composed target, since the folder's name alone can make it unusable or
    // unstorable.
    if (!IsUsableTarget(FromQt(target), true) || !IsStorableText(target)) {
        std::string text = GetResourceText(ResourceSection::Message, "InvalidTargetError");
        // "[2]" becomes the caption of the new folder's target field, and "[1]" the refused
        // target.
        text = ReplaceAll(text, "[2]", GetResourceText(ResourceSection::Dialog, "NewFolderTarget"));
        ShowMessageBox(static_cast<QWidget*>(window()), ReplaceAll(text, "[1]", FromQt(target)), {}, false);
        return;
    }
    const int row = m_dirList->FindKey(target);
    // With no such row, a new row is appended with its source already bound.
    if (row < 0) {
        m_dirList->AppendRow(target, path);
        return;
    }
    if (m_dirList->Value(row).isEmpty()) {
        m_dirList->SetValue(row, path);
        return;
    }
    // Dropping the same folder again is a silent no-op; the comparison is case-sensitive, so a
    // path that differs only in case reaches the FolderExist message.
    if (m_dirList->Value(row) == path)
        return;
    ShowMessageBox(static_cast<QWidget*>(window()), GetResourceText(ResourceSection::Dialog, "FolderExist"),
                   {}, false);
}

void TBoundFoldersPage::dragEnterEvent(QDragEnterEvent* event)
{
    // A drag is accepted only when it holds at least one folder, so a drag of files alone is
    // refused at entry.
    if (!DroppedFolders(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TBoundFoldersPage::dropEvent(QDropEvent* event)
{
    const QStringList folders = DroppedFolders(event->mimeData());
    if (folders.isEmpty())
        return;
    // The folders are captured by value, so the list outlives the drop event.
    event->acceptProposedAction();
    // Once the drop has ended, since a refusal shows a message.
    QMetaObject::invokeMethod(
        this, [this, folders] { DropFolders(folders); }, Qt::QueuedConnection);
}

} // namespace qb::ui

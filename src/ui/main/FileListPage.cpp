// The file-list pages.
#include "ui/main/FileListPage.h"

#include "package/build/BuildPreparation.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/FileBrowserLink.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/main/DroppedFiles.h"
#include "ui/widgets/QtText.h"
#include "xml/TextReplace.h"

#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace qb::ui {
namespace {

// One entry per file-list page. ConfigOf looks entries up by page index, so each page index must
// appear only once.
const TFileListPage::Config kPages[] = {
    {kFontsPage, kTaskFonts, "FontFileList", "SpeedButton24", "添加文件(&A)", "SpeedButton25",
     "SpeedButton26", "FontFileSelect", 3, 10},
    {kFileFilterPage, kTaskFileFilter, "FilterFileList", "SpeedButton27", "添加文件(&A)", "SpeedButton28",
     "SpeedButton29", "FileSelect", 4, 8},
    {kKeptFilesPage, kTaskKeptFiles, "ExistNoWriteList", "SpeedButton30", "添加文件(&A)", "SpeedButton31",
     "SpeedButton32", "FileSelect", 5, 8},
    {kNoCompressPage, kTaskNoCompress, "NoCompressList", "SpeedButton33", "添加文件(&A)", "SpeedButton34",
     "SpeedButton35", "FileSelect", 6, 12},
    {kCleanUpPage, kTaskCleanUp, "ClearTempFileList", "SpeedButton36", "添加文件(&A)", "SpeedButton37",
     "SpeedButton38", "FileSelect", 7, 8},
    {kRunAfterInstallPage, kTaskRunAfterInstall, "InstallFinishedRunAppList", "SpeedButton41", "添加文件(&A)",
     "SpeedButton42", "SpeedButton43", "FileSelect", 8, 8},
};

} // namespace

// A linear search that returns the first entry with the page index, or null for a page that has no
// file list.
const TFileListPage::Config* TFileListPage::ConfigOf(int pageIndex)
{
    for (const Config& c : kPages)
        if (c.pageIndex == pageIndex)
            return &c;
    return nullptr;
}

// setAcceptDrops lets the page receive the drag and drop events handled below; ApplyTexts then
// overrides the design texts.
TFileListPage::TFileListPage(const Config& config, QWidget* parent)
    : TProjectPage(config.pageIndex, parent), m_config(config)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    m_list = new TReportList(this, config.listName, true);
    m_list->SetColumns({{DesignText("文件路径"), 515}});
    m_list->SetRowIcon(TreeIcon(config.rowIcon));
    box->addWidget(m_list, 1);

    m_buttonRow = new QHBoxLayout;
    m_addButton = MakeTextButton(this, config.addButton, DesignText(config.addDesign));
    m_deleteButton = MakeTextButton(this, config.deleteButton, DesignText("删除所选(&R)"));
    m_clearButton = MakeTextButton(this, config.clearButton, DesignText("清除所有(&K)"));
    m_buttonRow->addStretch(1);
    for (QToolButton* button : {m_addButton, m_deleteButton, m_clearButton})
        m_buttonRow->addWidget(button);
    box->addLayout(m_buttonRow);
    connect(m_addButton, &QToolButton::clicked, this, [this] { AddClick(); });
    connect(m_deleteButton, &QToolButton::clicked, this, [this] { DeleteSelectClick(); });
    connect(m_clearButton, &QToolButton::clicked, this, [this] { DeleteAllClick(); });
    setAcceptDrops(true);
    ApplyTexts();
}

void TFileListPage::ApplyTexts()
{
    m_list->SetColumnTitle(0, Text(ResourceSection::Dialog, "FilePath"));
    m_addButton->setText(Text(ResourceSection::Dialog, "AddNewInfo"));
    m_deleteButton->setText(Text(ResourceSection::Dialog, "DeleteSelect"));
    m_clearButton->setText(Text(ResourceSection::Dialog, "DeleteAll"));
}

// RowOfValue, ValueOfRow and RowOfBrowsedFile convert between a stored value and a row; on this
// page each is the single path column unchanged.
QStringList TFileListPage::RowOfValue(const std::string& value) const
{
    return {ToQt(value)};
}

std::string TFileListPage::ValueOfRow(int row) const
{
    return FromQt(m_list->Cell(row, 0));
}

QStringList TFileListPage::RowOfBrowsedFile(const QString& path) const
{
    return {path};
}

// The bound folders and the project folder are read before the task lookup, so dropped files can
// be resolved even when the project has no such task.
void TFileListPage::LoadFromProject(CInstallProject& project, int&)
{
    project.GetBoundFolders(m_boundFolders, false);
    m_projectFolder = ProjectFolderOf(project);
    const CTask* task = project.FindTask(m_config.taskId);
    if (!task)
        return;
    m_list->ClearRows();
    // Only ftFile fields of stGetValue subtasks become rows, one each, in subtask and field order.
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask& subTask = *task->GetSubTask(s);
        if (subTask.GetType() != stGetValue)
            continue;
        for (size_t f = 0; f < subTask.GetFieldCount(); ++f)
            if (subTask.GetField(f)->GetType() == ftFile)
                m_list->AddRow(RowOfValue(subTask.GetField(f)->GetValue()));
    }
}

// The task is always replaced with one stGetValue subtask holding one ftFile field per row, in row
// order. An empty list stores a subtask with no fields, and nothing is refused.
bool TFileListPage::WriteToProject(CInstallProject& project, int& subTaskCounter)
{
    CTask task = NewTask(m_config.taskId, ttDataSetting, false);
    FieldList files;
    for (int row = 0; row < m_list->RowCount(); ++row)
        files.emplace_back(ftFile, ValueOfRow(row));
    AddSubTask(task, subTaskCounter, stGetValue, files);
    project.ReplaceTask(task);
    return true;
}

// A browser result for another list kind is ignored. Names and folders are paired by index, any
// extra entries in the longer list are dropped, and folder "A" with name "b.txt" gives "A\b.txt".
void TFileListPage::AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind)
{
    if (listKind != m_config.listKind)
        return;
    QStringList targets;
    for (int i = 0; i < names.size() && i < folders.size(); ++i)
        targets << folders[i] + QLatin1Char('\\') + names[i];
    AddTargetRows(targets);
}

// A text that is not storable is skipped while the rest are added. However many are refused, the
// input error is shown only once, after all rows are in.
void TFileListPage::AddTargetRows(const QStringList& targets)
{
    bool refused = false;
    for (const QString& path : targets) {
        if (!IsStorableText(path)) {
            refused = true;
            continue;
        }
        m_list->AddRow(RowOfBrowsedFile(path));
    }
    if (refused)
        ShowInputError(this);
}

// A path outside every bound folder is never added. All such paths are named in one message, in
// native separators and joined by ", ". The resolved targets still pass the storable check in
// AddTargetRows.
void TFileListPage::DropFiles(const QStringList& paths)
{
    QStringList targets;
    QStringList outside;
    for (const QString& path : paths) {
        const QString target = BoundTargetOfFile(m_boundFolders, m_projectFolder, path);
        if (target.isEmpty())
            outside << QDir::toNativeSeparators(path);
        else
            targets << target;
    }
    AddTargetRows(targets);
    if (outside.isEmpty())
        return;
    const std::string text = ReplaceAll(GetResourceText(ResourceSection::Message, "DroppedFileOutside"),
                                        "[1]", FromQt(outside.join(QStringLiteral(", "))));
    ShowMessageBox(static_cast<QWidget*>(window()), text, {}, false);
}

// Project files and folders are left out of the list, and every other local path of the drag is
// kept.
QStringList TFileListPage::DroppableFiles(const QMimeData* mime) const
{
    QStringList files;
    for (const QString& path : DroppedLocalPaths(mime))
        if (!IsProjectFilePath(path) && !QFileInfo(path).isDir())
            files << path;
    return files;
}

// The drag is offered only while it holds at least one droppable file; otherwise the drop is
// refused.
void TFileListPage::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppableFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

// The files are worked out again from the drop's own data and captured by value, since the queued
// call runs after the event is gone.
void TFileListPage::dropEvent(QDropEvent* event)
{
    const QStringList files = DroppableFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    // Once the drop has ended, since a refusal shows a message.
    QMetaObject::invokeMethod(
        this, [this, files] { DropFiles(files); }, Qt::QueuedConnection);
}

// The browser is tagged with this page's list kind, the value AddBrowsedFiles checks before adding
// what was picked.
void TFileListPage::AddClick()
{
    OpenFileBrowser(Text(ResourceSection::Dialog, m_config.browserKey), window(), m_config.listKind);
}

void TFileListPage::DeleteSelectClick()
{
    m_list->DeleteSelected();
}

// Removes every row at once, with no confirmation; the project is changed only by WriteToProject.
void TFileListPage::DeleteAllClick()
{
    m_list->ClearRows();
}

} // namespace qb::ui

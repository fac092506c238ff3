// The icon list dialog.
#include "ui/dialogs/IconListSetting.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/FileBrowserLink.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/widgets/QtText.h"

#include <QToolButton>

namespace qb::ui {

TIconListSetting::TIconListSetting(CInstallProject& project, QWidget* owner)
    : TBaseForm(owner), m_project(project)
{
    setObjectName(QStringLiteral("IconListSetting"));
    resize(457, 304);
    // One column for the file path, 404 wide, with the tree icon 7 on every row.
    m_fileList = new TReportList(this, "FileList", true);
    m_fileList->setGeometry(12, 40, 433, 190);
    m_fileList->SetColumns({{DesignText("文件路径"), 404}});
    m_fileList->SetRowIcon(TreeIcon(7));
    // Each entry pairs a button with the member function its click calls.
    struct Button
    {
        const char* name;
        const char* design;
        QRect geometry;
        void (TIconListSetting::*handler)();
    };
    const Button buttons[] = {
        {"btnAddNewInfo", "添加文件(&A)", QRect(12, 238, 96, 22), &TIconListSetting::btnAddNewInfoClick},
        {"btnDeleteSelect", "删除所选(&R)", QRect(112, 238, 96, 22), &TIconListSetting::btnDeleteSelectClick},
        {"btnDeleteAll", "清除所有(&K)", QRect(212, 238, 96, 22), &TIconListSetting::btnDeleteAllClick},
        {"btnSaveSetting", "保存设置(&S)", QRect(8, 277, 81, 22), &TIconListSetting::btnSaveSettingClick},
        {"btnCloseWindow", "关闭窗口(&C)", QRect(368, 277, 81, 22), &TIconListSetting::btnCloseWindowClick},
    };
    for (const Button& b : buttons) {
        QToolButton* button = MakeTextButton(this, b.name, DesignText(b.design), b.geometry);
        // The member-function pointer is captured by value, so each connection keeps its own
        // handler after the loop moves on.
        connect(button, &QToolButton::clicked, this, [this, handler = b.handler] { (this->*handler)(); });
    }
    ShowBottomLine(32);

    // Without the task the list stays empty; otherwise it is cleared and refilled from the
    // project.
    const CTask* task = m_project.FindTask(kTaskIconList);
    if (!task)
        return;
    m_fileList->ClearRows();
    // The same filter as the shortcut editor's icon list: each ftFile field of an stGetValue
    // subtask becomes one row, in stored order.
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask& subTask = *task->GetSubTask(s);
        if (subTask.GetType() != stGetValue)
            continue;
        for (size_t f = 0; f < subTask.GetFieldCount(); ++f)
            if (subTask.GetField(f)->GetType() == ftFile)
                m_fileList->AddRow({ToQt(subTask.GetField(f)->GetValue())});
    }
}

void TIconListSetting::AddBrowsedFiles(const QStringList& names, const QStringList& folders)
{
    bool refused = false;
    // Names and folders are paired up to the shorter list: folder "[InstallDir]\bin" and name
    // "a.ico" give the row "[InstallDir]\bin\a.ico".
    for (int i = 0; i < names.size() && i < folders.size(); ++i) {
        const QString path = folders[i] + QLatin1Char('\\') + names[i];
        // An unstorable path is skipped while the others are still added; one error is shown at
        // the end, however many were refused.
        if (!IsStorableText(path)) {
            refused = true;
            continue;
        }
        m_fileList->AddRow({path});
    }
    if (refused)
        ShowInputError(this);
}

void TIconListSetting::btnAddNewInfoClick()
{
    // List kind 0 makes the browser hand its files back to this dialog through AddBrowsedFiles.
    OpenFileBrowser(Text(ResourceSection::Dialog, "IconFileSelect"), this, 0);
}

void TIconListSetting::btnDeleteSelectClick()
{
    m_fileList->DeleteSelected();
}

void TIconListSetting::btnDeleteAllClick()
{
    m_fileList->ClearRows();
}

void TIconListSetting::btnSaveSettingClick()
{
    // The save builds a fresh task that replaces the stored one, with subtask numbering reset
    // first.
    CTask task = NewTask(kTaskIconList, ttDataSetting, false);
    int& counter = SubTaskCounter();
    ResetSubTaskID(counter);
    FieldList files;
    // All rows, duplicates included, go into one stGetValue subtask as ftFile fields in row order,
    // so reopening the dialog shows the same list.
    for (int row = 0; row < m_fileList->RowCount(); ++row)
        files.emplace_back(ftFile, FromQt(m_fileList->Cell(row, 0)));
    AddSubTask(task, counter, stGetValue, files);
    m_project.ReplaceTask(task);
    close();
}

void TIconListSetting::btnCloseWindowClick()
{
    close();
}

} // namespace qb::ui

// The run-after-install list dialog.
#include "ui/dialogs/ShowFinishTwo.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/FileBrowserLink.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ModifyRunAppInfo.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qb::ui {
namespace {

// Default variables of the page: ShowFinishTwoSubject, ShowFinishTwoDesc, ShowFinishTwoDesc2.
constexpr int kSubject = 48;
// Indexes of the page's default variables, passed to DefaultVariable when the task is saved.
constexpr int kDescription = 49;
constexpr int kDescription2 = 50;
// The columns of an action row.
enum : int
{
    // Cell positions in a row. Load, onEditClicked and onSaveClicked all use them, so they must
    // follow the column order given to SetColumns.
    kDescColumn,
    kFileColumn,
    kFolderColumn,
    kParamColumn,
};

} // namespace

TShowFinishTwo::TShowFinishTwo(CInstallProject& project, QWidget* owner)
    : TBaseForm(owner), m_project(project)
{
    setObjectName(QStringLiteral("ShowFinishTwo"));
    resize(539, 375);
    m_label4 = MakeTextLabel(this, "Label4", DesignText("操作项列表"), QRect(14, 40, 300, 16));
    // Multi-select lets Delete Selected remove several actions at once.
    m_appList = new TReportList(this, "AppList", true);
    m_appList->setGeometry(12, 58, 515, 226);
    m_appList->SetColumns({{DesignText("操作项描述"), 140},
                           {DesignText("程序文件"), 140},
                           {DesignText("所在文件夹"), 140},
                           {DesignText("参数"), 66}});
    // Every action row gets the same tree icon.
    m_appList->SetRowIcon(TreeIcon(8));
    // A double click opens the editor just as the modify button does.
    connect(m_appList, &TReportList::RowDoubleClicked, this, [this] { onEditClicked(); });

    // The page's position travels through load and save without being shown.
    MakeTextLabel(this, "Label2", DesignText("横坐标"))->hide();
    MakeTextLabel(this, "Label3", DesignText("纵坐标"))->hide();
    // The hidden position edits start at "0". A task without position fields therefore saves 0,
    // and the number check on save still applies to them.
    m_posX = MakeEdit(this, "PosX");
    m_posY = MakeEdit(this, "PosY");
    for (QLineEdit* edit : {m_posX, m_posY}) {
        edit->setText(QStringLiteral("0"));
        edit->hide();
    }

    const int row = 290;
    m_speedButton4 = MakeTextButton(this, "SpeedButton4", DesignText("添加程序(&A)"), QRect(12, row, 96, 22));
    m_speedButton6 =
        MakeTextButton(this, "SpeedButton6", DesignText("更改资料(&M)"), QRect(112, row, 96, 22));
    m_speedButton5 =
        MakeTextButton(this, "SpeedButton5", DesignText("删除所选(&R)"), QRect(212, row, 96, 22));
    m_speedButton1 =
        MakeTextButton(this, "SpeedButton1", DesignText("清除所有(&K)"), QRect(312, row, 96, 22));
    // The show flag starts checked, so a project without this task shows the page.
    m_isShow = MakeFlagBox(this, "IsShow", true, QRect(14, 320, 13, 13));
    m_label5 = MakeToggleLabel(this, "Label5", m_isShow, DesignText("显示此对话框"), QRect(32, 319, 400, 16));
    m_speedButton2 = MakeTextButton(this, "SpeedButton2", DesignText("保存设置(&S)"), QRect(8, 348, 81, 22));
    m_speedButton3 =
        MakeTextButton(this, "SpeedButton3", DesignText("关闭窗口(&C)"), QRect(450, 348, 81, 22));
    connect(m_speedButton4, &QToolButton::clicked, this, [this] { onAddClicked(); });
    connect(m_speedButton6, &QToolButton::clicked, this, [this] { onEditClicked(); });
    connect(m_speedButton5, &QToolButton::clicked, this, [this] { onDeleteClicked(); });
    connect(m_speedButton1, &QToolButton::clicked, this, [this] { onDeleteAllClicked(); });
    connect(m_speedButton2, &QToolButton::clicked, this, [this] { onSaveClicked(); });
    connect(m_speedButton3, &QToolButton::clicked, this, [this] { onCloseClicked(); });

    // ApplyTexts replaces the design titles. Load runs last, once the list's columns exist.
    ApplyTexts();
    ShowBottomLine(32);
    Load();
}

void TShowFinishTwo::ApplyTexts()
{
    // The window title is the function panel's text for this task id.
    setWindowTitle(Text(ResourceSection::FunctionPanel, kTaskFinish2));
    auto dialogText = [](const char* key) { return Text(ResourceSection::Dialog, key); };
    m_label4->setText(dialogText("ShellFileList"));
    const char* columns[] = {"ShellFileDesc", "ProgramFile", "FileLocation", "Param"};
    for (int i = 0; i < 4; ++i)
        m_appList->SetColumnTitle(i, dialogText(columns[i]));
    m_label5->setText(dialogText("ShowFinishedDialog"));
    m_speedButton4->setText(dialogText("AddNewInfo"));
    m_speedButton6->setText(dialogText("ModifyInfo"));
    m_speedButton5->setText(dialogText("DeleteSelect"));
    m_speedButton1->setText(dialogText("DeleteAll"));
    m_speedButton2->setText(dialogText("SaveSetting"));
    m_speedButton3->setText(dialogText("CloseWindow"));
}

// Load only adds to the controls and never clears them, so it suits the single call from the
// constructor. Without the task, the list stays empty, the position stays 0,0 and the page stays
// shown.
void TShowFinishTwo::Load()
{
    const CTask* task = m_project.FindTask(kTaskFinish2);
    if (!task)
        return;
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask& subTask = *task->GetSubTask(s);
        switch (subTask.GetType()) {
        case stRunApp: {
            // Each column takes the first field of its type; a field the subtask lacks
            // leaves its column empty, and the save writes it back as an empty value.
            QStringList cells(4);
            // Records which columns are filled. Example: fields ftFile "a.exe" then ftFile "b.exe"
            // give the file column "a.exe", and the second is ignored.
            bool seen[4] = {};
            for (size_t f = 0; f < subTask.GetFieldCount(); ++f) {
                const CTaskField& field = *subTask.GetField(f);
                int column = field.GetType() == ftDescription    ? kDescColumn
                             : field.GetType() == ftFile         ? kFileColumn
                             : field.GetType() == ftFolder       ? kFolderColumn
                             : field.GetType() == ftAppParameter ? kParamColumn
                                                                 : -1;
                // Field types outside the four columns are skipped, and so is a repeat of a filled
                // column.
                if (column < 0 || seen[column])
                    continue;
                seen[column] = true;
                cells[column] = ToQt(field.GetValue());
            }
            m_appList->AddRow(cells);
            break;
        }
        case stGetValue:
            // Only the position is taken from this subtask; its description is rebuilt from the
            // default variable on save.
            for (size_t f = 0; f < subTask.GetFieldCount(); ++f) {
                const CTaskField& field = *subTask.GetField(f);
                if (field.GetType() == ftPosX)
                    m_posX->setText(ToQt(field.GetValue()));
                else if (field.GetType() == ftPosY)
                    m_posY->setText(ToQt(field.GetValue()));
            }
            break;
        case stOptions:
            for (size_t f = 0; f < subTask.GetFieldCount(); ++f) {
                // The first ftIsShow field decides. Any value but "1" leaves the box unchecked.
                if (subTask.GetField(f)->GetType() == ftIsShow) {
                    m_isShow->setChecked(subTask.GetField(f)->GetValue() == "1");
                    break;
                }
            }
            break;
        // The top frame and any other subtask types are not read, because onSaveClicked writes the
        // whole task anew.
        default:
            break;
        }
    }
}

// Names and folders are paired by index, and any surplus in the longer list is ignored. Pairs that
// fail IsStorableText are skipped, the rest are still added, and a single error is shown after the
// loop.
void TShowFinishTwo::AddBrowsedFiles(const QStringList& names, const QStringList& folders)
{
    bool refused = false;
    for (int i = 0; i < names.size() && i < folders.size(); ++i) {
        if (!IsStorableText(names[i]) || !IsStorableText(folders[i])) {
            refused = true;
            continue;
        }
        // A browsed file's description is its name after "Run ", and its parameters start empty.
        m_appList->AddRow({QStringLiteral("Run ") + names[i], names[i], folders[i], QString()});
    }
    if (refused)
        ShowInputError(this);
}

void TShowFinishTwo::onAddClicked()
{
    OpenFileBrowser(Text(ResourceSection::Dialog, "AppFileSelect"), this, 0);
}

TModifyRunAppInfo* TShowFinishTwo::onEditClicked()
{
    // Only the first selected row is edited, even when several are selected. With none selected,
    // no editor opens and null is returned.
    const int row = m_appList->FirstSelectedRow();
    if (row < 0)
        return nullptr;
    // The editor is given the list itself along with the project, and its fields are filled from
    // the row's four cells.
    auto* editor = new TModifyRunAppInfo(m_project, m_appList, this);
    editor->OperationDesc()->setEditText(m_appList->Cell(row, kDescColumn));
    editor->AppFile()->setText(m_appList->Cell(row, kFileColumn));
    editor->WorkDir()->setEditText(m_appList->Cell(row, kFolderColumn));
    editor->AppParam()->setText(m_appList->Cell(row, kParamColumn));
    // The editor is returned after its modal run.
    editor->ShowModal();
    return editor;
}

void TShowFinishTwo::onDeleteClicked()
{
    m_appList->DeleteSelected();
}

void TShowFinishTwo::onDeleteAllClicked()
{
    m_appList->ClearRows();
}

bool TShowFinishTwo::onSaveClicked()
{
    // A non-numeric position stops the save before anything is built, leaving the project
    // unchanged.
    if (!CheckNumberInput(m_posX) || !CheckNumberInput(m_posY))
        return false;
    // The task is built from scratch. The show flag goes both into NewTask and into the options
    // subtask at the end.
    CTask task = NewTask(kTaskFinish2, ttShowDialogBox, m_isShow->isChecked());
    int& counter = SubTaskCounter();
    // Restarts the shared subtask numbering, so this task's subtasks are numbered from the start
    // each time.
    ResetSubTaskID(counter);
    AddSubTask(task, counter, stShowTopFrame,
               {{ftSubject, DefaultVariable(kSubject)}, {ftDescription, DefaultVariable(kDescription)}});
    AddSubTask(task, counter, stGetValue,
               {{ftPosX, FromQt(m_posX->text())},
                {ftPosY, FromQt(m_posY->text())},
                {ftDescription, DefaultVariable(kDescription2)}});
    // Writes one stRunApp per row, in list order, with all four fields, empty ones included.
    for (int row = 0; row < m_appList->RowCount(); ++row) {
        AddSubTask(task, counter, stRunApp,
                   {{ftDescription, FromQt(m_appList->Cell(row, kDescColumn))},
                    {ftFile, FromQt(m_appList->Cell(row, kFileColumn))},
                    {ftFolder, FromQt(m_appList->Cell(row, kFolderColumn))},
                    {ftAppParameter, FromQt(m_appList->Cell(row, kParamColumn))}});
    }
    // "1" or "0", the same form Load reads back.
    AddSubTask(task, counter, stOptions, {{ftIsShow, m_isShow->isChecked() ? "1" : "0"}});
    // ReplaceTask swaps the rebuilt task in. Closing without saving leaves the project's task as
    // it was.
    m_project.ReplaceTask(task);
    close();
    return true;
}

void TShowFinishTwo::onCloseClicked()
{
    close();
}

} // namespace qb::ui

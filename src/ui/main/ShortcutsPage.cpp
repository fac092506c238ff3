// The shortcuts page.
#include "ui/main/ShortcutsPage.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/FileBrowserLink.h"
#include "ui/dialogs/FileLinkModify.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/IconListSetting.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/widgets/QtText.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qb::ui {
namespace {

// This is the picture index of the row icon, passed to TreeIcon.
constexpr int kShortcutIcon = 7;
// This is the list kind that btnCreateNewInfoClick opens the file browser with. AddBrowsedFiles
// ignores files chosen for any other kind.
constexpr int kShortcutListKind = 1;

// One column of the shortcut list: the stored field type, its design title and width, the dialog
// key of its title, and whether the cell holds yes/no text that is stored as 1 or 0.
struct ColumnInfo
{
    std::uint8_t field;
    const char* design;
    int width;
    const char* titleKey;
    bool isFlag;
};
// In stored field order, which is also the column order.
const ColumnInfo kColumns[kLinkColumnCount] = {
    {ftDescription, "快捷方式描述", 160, "FileLinkDesc", false},
    {ftFile, "程序文件", 160, "ProgramFile", false},
    {ftFolder, "所在文件夹", 160, "FileLocation", false},
    {ftParameter, "参数", 160, "Param", false},
    {ftIconFile, "图标文件", 180, "IconFile", false},
    {ftIsToFileLinkGroup, "程序文件夹", 100, "CreateToProgramFolder", true},
    {ftIsToDesktop, "桌面", 76, "CreateToDesktop", true},
    {ftIsToStartup, "启动夹", 76, "CreateToStartUp", true},
    {ftIsToQuickLaunch, "快速启动夹", 100, "CreateToQuickStart", true},
    {ftIsSpecExec, "选择性创建", 76, "OptionCreate", true},
    {ftSpecExecDesc, "界面提示", 146, "OptionCreateDesc", false},
};

// A linear search of kColumns for a stored field type. It returns -1 for a type with no column,
// and LoadFromProject skips such fields.
int ColumnOfField(std::uint8_t field)
{
    for (int i = 0; i < kLinkColumnCount; ++i)
        if (kColumns[i].field == field)
            return i;
    return -1;
}

// Dialog texts of the shortcut editor's controls, set by this page.
struct ControlKey
{
    const char* control;
    const char* key;
};
// These pair control object names with dialog text keys for the shortcut editor. The option label
// uses the key OptionCreate2, not its column's title key.
constexpr ControlKey kEditorTexts[] = {
    {"lbFileLinkDesc", "FileLinkDesc"},
    {"lbProgramFile", "ProgramFile"},
    {"lbFileLocation", "FileLocation"},
    {"lbParam", "Param"},
    {"lbIconFile", "IconFile"},
    {"lbCreateToProgramFolder", "CreateToProgramFolder"},
    {"lbCreateToDesktop", "CreateToDesktop"},
    {"lbCreateToStartUp", "CreateToStartUp"},
    {"lbCreateToQuickStart", "CreateToQuickStart"},
    {"lbOptionCreate", "OptionCreate2"},
    {"lbOptionCreateDesc", "OptionCreateDesc"},
    {"btnSaveSetting", "SaveSetting"},
    {"btnCloseWindow", "CloseWindow"},
};
// The same pairing for the buttons of the icon list dialog.
constexpr ControlKey kIconListTexts[] = {
    {"btnAddNewInfo", "AddNewInfo"},   {"btnDeleteSelect", "DeleteSelect"}, {"btnDeleteAll", "DeleteAll"},
    {"btnSaveSetting", "SaveSetting"}, {"btnCloseWindow", "CloseWindow"},
};

// Each name is looked up anywhere below the form, first as a QLabel, then as a QToolButton. A name
// matching neither is skipped without notice.
void SetControlTexts(QWidget* form, const ControlKey* begin, const ControlKey* end)
{
    for (const ControlKey* t = begin; t != end; ++t) {
        const QString text = Text(ResourceSection::Dialog, t->key);
        if (auto* label = form->findChild<QLabel*>(QLatin1String(t->control)))
            label->setText(text);
        else if (auto* button = form->findChild<QToolButton*>(QLatin1String(t->control)))
            button->setText(text);
    }
}

} // namespace

TShortcutsPage::TShortcutsPage(QWidget* parent) : TProjectPage(kShortcutsPage, parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    auto* groupRow = new QHBoxLayout;
    m_lbProgramFolderDesc = MakeTextLabel(this, "lbProgramFolderDesc", DesignText("程序组名称"));
    m_fileLinkGroupDesc = MakeEdit(this, "FileLinkGroupDesc");
    groupRow->addWidget(m_lbProgramFolderDesc);
    groupRow->addWidget(m_fileLinkGroupDesc, 1);
    box->addLayout(groupRow);

    m_fileLinkList = new TReportList(this, "FileLinkList", true);
    QList<TReportList::Column> columns;
    // The columns are built from kColumns, so their order is the stored field order that
    // LoadFromProject and WriteToProject rely on.
    for (const ColumnInfo& c : kColumns)
        columns.append({DesignText(c.design), c.width});
    m_fileLinkList->SetColumns(columns);
    m_fileLinkList->SetRowIcon(TreeIcon(kShortcutIcon));
    // A double-click opens the editor on the first selected row, the same as the change button.
    connect(m_fileLinkList, &TReportList::RowDoubleClicked, this, [this] { btnModifyInfoClick(); });
    box->addWidget(m_fileLinkList, 1);

    auto* buttons = new QHBoxLayout;
    m_btnImportIconFile = MakeTextButton(this, "btnImportIconFile", DesignText("导入图标文件(&I)"));
    m_btnCreateNewInfo = MakeTextButton(this, "btnCreateNewInfo", DesignText("添加新项(&N)"));
    m_btnModifyInfo = MakeTextButton(this, "btnModifyInfo", DesignText("更改资料(&M)"));
    m_btnDeleteSelect = MakeTextButton(this, "btnDeleteSelect", DesignText("删除所选(&R)"));
    m_btnDeleteAll = MakeTextButton(this, "btnDeleteAll", DesignText("清除所有(&K)"));
    buttons->addWidget(m_btnImportIconFile);
    // The import button stays alone on the left; the stretch pushes the four list buttons to the
    // right.
    buttons->addStretch(1);
    for (QToolButton* button : {m_btnCreateNewInfo, m_btnModifyInfo, m_btnDeleteSelect, m_btnDeleteAll})
        buttons->addWidget(button);
    box->addLayout(buttons);
    connect(m_btnImportIconFile, &QToolButton::clicked, this, [this] { btnImportIconFileClick(); });
    connect(m_btnCreateNewInfo, &QToolButton::clicked, this, [this] { btnCreateNewInfoClick(); });
    connect(m_btnModifyInfo, &QToolButton::clicked, this, [this] { btnModifyInfoClick(); });
    connect(m_btnDeleteSelect, &QToolButton::clicked, this, [this] { btnDeleteSelectClick(); });
    connect(m_btnDeleteAll, &QToolButton::clicked, this, [this] { btnDeleteAllClick(); });
    ApplyTexts();
}

void TShortcutsPage::ApplyTexts()
{
    m_lbProgramFolderDesc->setText(Text(ResourceSection::Dialog, "ProgramFolderDesc"));
    for (int i = 0; i < kLinkColumnCount; ++i)
        m_fileLinkList->SetColumnTitle(i, Text(ResourceSection::Dialog, kColumns[i].titleKey));
    m_btnImportIconFile->setText(Text(ResourceSection::Dialog, "ImportIconFile"));
    m_btnCreateNewInfo->setText(Text(ResourceSection::Dialog, "AddNewInfo"));
    m_btnModifyInfo->setText(Text(ResourceSection::Dialog, "ModifyInfo"));
    m_btnDeleteSelect->setText(Text(ResourceSection::Dialog, "DeleteSelect"));
    m_btnDeleteAll->setText(Text(ResourceSection::Dialog, "DeleteAll"));
}

void TShortcutsPage::LoadFromProject(CInstallProject& project, int&)
{
    // The project is kept before the task is looked up, so the editor and the icon dialog can open
    // even when the project has no shortcuts task.
    m_project = &project;
    const CTask* task = project.FindTask(kTaskShortcuts);
    if (!task)
        return;
    m_fileLinkList->ClearRows();
    // A task without a name must not keep the name of the project shown before.
    m_fileLinkGroupDesc->clear();
    const QString no = ToQt(BoolText(false));
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask& subTask = *task->GetSubTask(s);
        // The stGetValue subtask carries the program folder name in its ftDescription field. If
        // several such fields appear, the last one wins.
        if (subTask.GetType() == stGetValue) {
            for (size_t f = 0; f < subTask.GetFieldCount(); ++f)
                if (subTask.GetField(f)->GetType() == ftDescription)
                    m_fileLinkGroupDesc->setText(ToQt(subTask.GetField(f)->GetValue()));
            continue;
        }
        if (subTask.GetType() != stCreateShortcutMenu)
            continue;
        // Each field goes to the column of its type; the columns that rows of older projects
        // lack (the last flags and the prompt) read as no and empty.
        QStringList cells;
        for (const ColumnInfo& c : kColumns)
            cells << (c.isFlag ? no : QString());
        for (size_t f = 0; f < subTask.GetFieldCount(); ++f) {
            const CTaskField& field = *subTask.GetField(f);
            const int column = ColumnOfField(field.GetType());
            if (column < 0)
                continue;
            // For flag columns, any nonzero number reads as yes: "1" or "2" give yes and "0" gives
            // no. Text fields are copied unchanged, and a repeated field type overwrites the
            // earlier value.
            cells[column] = kColumns[column].isFlag ? ToQt(BoolText(IsNonZeroNumber(field.GetValue())))
                                                    : ToQt(field.GetValue());
        }
        m_fileLinkList->AddRow(cells);
    }
}

bool TShortcutsPage::WriteToProject(CInstallProject& project, int& subTaskCounter)
{
    CTask task = NewTask(kTaskShortcuts, ttDataSetting, false);
    // The folder-name subtask is written first, then one stCreateShortcutMenu subtask per row in
    // list order, each with all eleven fields in kColumns order. AddSubTask takes the counter for
    // each subtask.
    AddSubTask(task, subTaskCounter, stGetValue, {{ftDescription, FromQt(m_fileLinkGroupDesc->text())}});
    for (int row = 0; row < m_fileLinkList->RowCount(); ++row) {
        FieldList fields;
        for (int i = 0; i < kLinkColumnCount; ++i) {
            const std::string cell = FromQt(m_fileLinkList->Cell(row, i));
            fields.emplace_back(kColumns[i].field,
                                kColumns[i].isFlag ? (IsTrueText(cell) ? "1" : "0") : cell);
        }
        AddSubTask(task, subTaskCounter, stCreateShortcutMenu, fields);
    }
    project.ReplaceTask(task);
    return true;
}

void TShortcutsPage::AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind)
{
    if (listKind != kShortcutListKind)
        return;
    const QString yes = ToQt(BoolText(true));
    const QString no = ToQt(BoolText(false));
    bool refused = false;
    // Names and folders are paired by index, and extra entries in the longer list are ignored.
    // Each refused pair is skipped, and a single error message is shown after the loop however
    // many were refused.
    for (int i = 0; i < names.size() && i < folders.size(); ++i) {
        if (!IsStorableText(names[i]) || !IsStorableText(folders[i])) {
            refused = true;
            continue;
        }
        // A new row places the shortcut in the program folder only, with every other flag no. The
        // parameter, icon file and prompt are empty.
        m_fileLinkList->AddRow({ToQt(RemoveFileExt(FromQt(names[i]))), names[i], folders[i], QString(),
                                QString(), yes, no, no, no, no, QString()});
    }
    if (refused)
        ShowInputError(this);
}

void TShortcutsPage::btnCreateNewInfoClick()
{
    OpenFileBrowser(Text(ResourceSection::Dialog, "AppFileSelect"), window(), kShortcutListKind);
}

TFileLinkModify* TShortcutsPage::btnModifyInfoClick()
{
    const int row = m_fileLinkList->FirstSelectedRow();
    // Nothing opens, and null is returned, when no row is selected or LoadFromProject has not yet
    // given a project.
    if (row < 0 || !m_project)
        return nullptr;
    // A new editor is made on every call, parented to the window, and receives the project and the
    // list. Its labels and buttons get their texts before the selected row is loaded into it.
    auto* editor = new TFileLinkModify(*m_project, m_fileLinkList, window());
    editor->setWindowTitle(Text(ResourceSection::Dialog, "FileLinkPropertySetting"));
    SetControlTexts(editor, std::begin(kEditorTexts), std::end(kEditorTexts));
    editor->LoadRow(m_fileLinkList->Row(row));
    editor->ShowModal();
    return editor;
}

void TShortcutsPage::btnDeleteSelectClick()
{
    m_fileLinkList->DeleteSelected();
}

void TShortcutsPage::btnDeleteAllClick()
{
    m_fileLinkList->ClearRows();
}

// The dialog needs a loaded project. Its window title, file-list column title and buttons all get
// their texts here, from this page.
TIconListSetting* TShortcutsPage::btnImportIconFileClick()
{
    if (!m_project)
        return nullptr;
    auto* dialog = new TIconListSetting(*m_project, window());
    dialog->setWindowTitle(Text(ResourceSection::Dialog, "IconListSetting"));
    dialog->FileList()->SetColumnTitle(0, Text(ResourceSection::Dialog, "FilePath"));
    SetControlTexts(dialog, std::begin(kIconListTexts), std::end(kIconListTexts));
    dialog->ShowModal();
    return dialog;
}

} // namespace qb::ui

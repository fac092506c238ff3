// The shortcut editor.
#include "ui/dialogs/FileLinkModify.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ReportList.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qb::ui {
namespace {

// Layout of the field rows: labels start at x 16, fields at x 104 and 251 wide, with rows 26
// pixels apart.
constexpr int kLabelLeft = 16;
constexpr int kFieldLeft = 104;
constexpr int kFieldWidth = 251;
constexpr int kRowHeight = 26;

// One place check box of the shortcut: the object names of box and label, the label's design text,
// the design checked state and the box's top-left corner.
struct FlagControl
{
    const char* box;
    const char* label;
    const char* design;
    bool checked;
    QPoint at;
};
// The order here is the order of m_flags and of list columns 5 to 9 in LoadRow and the save, so
// entries must not be reordered alone; only the first is checked at design time.
const FlagControl kFlags[5] = {
    {"IsToFileLinkGroup", "lbCreateToProgramFolder", "加到程序文件夹", true, {16, 176}},
    {"IsToDesktop", "lbCreateToDesktop", "加到桌面", false, {190, 176}},
    {"IsToStartup", "lbCreateToStartUp", "加到启动夹", false, {16, 198}},
    {"IsToQuickLaunch", "lbCreateToQuickStart", "加到快速启动夹", false, {190, 198}},
    {"IsSpecExec", "lbOptionCreate", "安装过程完成后选择性创建", false, {16, 220}},
};

} // namespace

TFileLinkModify::TFileLinkModify(const CInstallProject& project, TReportList* list, QWidget* owner)
    : TBaseForm(owner), m_list(list)
{
    setObjectName(QStringLiteral("FileLinkModify"));
    resize(371, 317);
    // row(i) is the top of field row i: row 0 at 42, row 4 at 42 + 4 * 26 = 146; each label sits 3
    // pixels below its field's top.
    auto row = [](int i) { return 42 + i * kRowHeight; };
    MakeTextLabel(this, "lbFileLinkDesc", DesignText("描述"), QRect(kLabelLeft, row(0) + 3, 86, 16));
    m_fileLinkDesc = MakeEdit(this, "FileLinkDesc", QRect(kFieldLeft, row(0), kFieldWidth, 22));
    MakeTextLabel(this, "lbProgramFile", DesignText("程序文件"), QRect(kLabelLeft, row(1) + 3, 86, 16));
    m_fileName = MakeEdit(this, "FileName", QRect(kFieldLeft, row(1), kFieldWidth, 22));
    MakeTextLabel(this, "lbFileLocation", DesignText("所在位置"), QRect(kLabelLeft, row(2) + 3, 86, 16));
    m_folderName = MakeEditCombo(this, "FolderName", 16, QRect(kFieldLeft, row(2), kFieldWidth, 22));
    MakeTextLabel(this, "lbParam", DesignText("附加参数"), QRect(kLabelLeft, row(3) + 3, 86, 16));
    m_param = MakeEdit(this, "Param", QRect(kFieldLeft, row(3), kFieldWidth, 22));
    MakeTextLabel(this, "lbIconFile", DesignText("图标文件"), QRect(kLabelLeft, row(4) + 3, 86, 16));
    // The icon list is not editable and begins with one empty item, so a shortcut can be left
    // without an icon; the project's icon files are added after it further down.
    m_iconFile = MakeDropDownList(this, "IconFile", 14, QRect(kFieldLeft, row(4), kFieldWidth, 22));
    m_iconFile->addItem(QString());
    for (int i = 0; i < 5; ++i) {
        const FlagControl& f = kFlags[i];
        // Each box is 13 x 13 at its point, and its label starts 18 pixels to the right and 1
        // pixel higher; the fifth label is 330 wide because it has its row to itself.
        m_flags[i] = MakeFlagBox(this, f.box, f.checked, QRect(f.at, QSize(13, 13)));
        const int labelWidth = i == 4 ? 330 : 150;
        m_flagLabels[i] = MakeToggleLabel(this, f.label, m_flags[i], DesignText(f.design),
                                          QRect(f.at.x() + 18, f.at.y() - 1, labelWidth, 16));
    }
    MakeTextLabel(this, "lbOptionCreateDesc", DesignText("界面提示"), QRect(kLabelLeft, 247, 86, 16));
    m_specExecDesc = MakeEditCombo(this, "SpecExecDesc", 16, QRect(kFieldLeft, 244, kFieldWidth, 22));
    // The prompt combo offers these four tokens as items, but its edit text is cleared right
    // after, so it starts empty.
    m_specExecDesc->addItems({QStringLiteral("[CreateToProgramFolder]"), QStringLiteral("[CreateToDesktop]"),
                              QStringLiteral("[CreateToStartup]"), QStringLiteral("[CreateToQuickLaunch]")});
    m_specExecDesc->setEditText(QString());
    auto* save = MakeTextButton(this, "btnSaveSetting", DesignText("保存设置(&S)"), QRect(8, 290, 81, 22));
    auto* close = MakeTextButton(this, "btnCloseWindow", DesignText("关闭窗口(&C)"), QRect(282, 290, 81, 22));
    connect(save, &QToolButton::clicked, this, [this] { btnSaveSettingClick(); });
    connect(close, &QToolButton::clicked, this, [this] { btnCloseWindowClick(); });

    ShowBottomLine(32);
    // Without a kTaskIconList task the constructor returns here, before the bound folders are
    // read, so the folder combo then has no items.
    const CTask* icons = project.FindTask(kTaskIconList);
    if (!icons)
        return;
    // Only stGetValue subtasks count, and of their fields only the ftFile ones, each becoming one
    // icon item in stored order.
    for (size_t s = 0; s < icons->GetSubTaskCount(); ++s) {
        const CSubTask& subTask = *icons->GetSubTask(s);
        if (subTask.GetType() != stGetValue)
            continue;
        for (size_t f = 0; f < subTask.GetFieldCount(); ++f)
            if (subTask.GetField(f)->GetType() == ftFile)
                m_iconFile->addItem(ToQt(subTask.GetField(f)->GetValue()));
    }
    std::vector<std::string> folders;
    project.GetBoundFolders(folders, true);
    m_folderName->clear();
    for (const std::string& folder : folders)
        m_folderName->addItem(ToQt(folder));
    // An empty item after the bound folders lets the list choose no folder; clearing the edit text
    // leaves the field blank until LoadRow fills it.
    m_folderName->addItem(QString());
    m_folderName->setEditText(QString());
}

void TFileLinkModify::LoadRow(const QStringList& cells)
{
    // Columns past the row's end read as empty text, so a short row clears the rest: a three-cell
    // row leaves parameters and prompt empty and all five boxes unchecked.
    auto cell = [&cells](int i) { return i < cells.size() ? cells[i] : QString(); };
    // A place column counts as checked only when it equals BoolText(true) exactly; any other text
    // unchecks the box.
    const QString yes = ToQt(BoolText(true));
    m_fileLinkDesc->setText(cell(0));
    m_fileName->setText(cell(1));
    m_folderName->setEditText(cell(2));
    m_param->setText(cell(3));
    SelectComboItem(m_iconFile, cell(4));
    for (int i = 0; i < 5; ++i)
        m_flags[i]->setChecked(cell(5 + i) == yes);
    m_specExecDesc->setEditText(cell(10));
}

bool TFileLinkModify::btnSaveSettingClick()
{
    // The focus stays where it is when a check refuses.
    void* owner = static_cast<QWidget*>(this);
    // Only the description must be non-empty; the first refusing check stops the save, so later
    // checks show nothing. The program file and folder are not checked.
    if (!CheckFileNameText(owner, FromQt(m_fileLinkDesc->text()), true) ||
        !CheckFileNameText(owner, FromQt(m_param->text()), false) ||
        !CheckFileNameText(owner, FromQt(m_specExecDesc->currentText()), false))
        return false;
    // With the list gone (the QPointer is null) or no row selected, the save writes nothing but
    // still closes and returns true.
    if (m_list) {
        if (const int row = m_list->FirstSelectedRow(); row >= 0) {
            // Cells are built in the column order LoadRow reads, so loading a row and saving it
            // unchanged writes the same texts back, with the boxes as BoolText values.
            const QStringList cells = {m_fileLinkDesc->text(),
                                       m_fileName->text(),
                                       m_folderName->currentText(),
                                       m_param->text(),
                                       m_iconFile->currentText(),
                                       ToQt(BoolText(m_flags[0]->isChecked())),
                                       ToQt(BoolText(m_flags[1]->isChecked())),
                                       ToQt(BoolText(m_flags[2]->isChecked())),
                                       ToQt(BoolText(m_flags[3]->isChecked())),
                                       ToQt(BoolText(m_flags[4]->isChecked())),
                                       m_specExecDesc->currentText()};
            for (int i = 0; i < cells.size(); ++i)
                m_list->SetCell(row, i, cells[i]);
        }
    }
    close();
    return true;
}

void TFileLinkModify::btnCloseWindowClick()
{
    close();
}

} // namespace qb::ui

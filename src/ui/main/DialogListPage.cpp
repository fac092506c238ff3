// The dialog list page.
#include "ui/main/DialogListPage.h"

#include "common/ProgramDir.h"
#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/SettingsDialogs.h"
#include "ui/dialogs/ShowPicture.h"
#include "ui/main/Main.h"
#include "ui/widgets/QtText.h"
#include "xml/TextReplace.h"

#include <QHBoxLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <charconv>

namespace qb::ui {
namespace {

// Tasks from this ID on are data tasks, not dialog steps.
constexpr int kFirstDataTask = 2020;
// The TreeIcon index given to every row of the dialog list.
constexpr int kDialogIcon = 6;

} // namespace

// For task "2003" this gives the program folder's text followed by "Picture/2003.jpg", with no
// separator added between the two.
QString DialogPreviewPath(const QString& taskId)
{
    return ToQt(GetProgramDir()) + QStringLiteral("Picture/") + taskId + QStringLiteral(".jpg");
}

// A double click on a row does the same as the settings button. The buttons sit right-aligned
// behind a stretch with a minimum width of 100. ApplyTexts at the end replaces the design texts
// given here.
TDialogListPage::TDialogListPage(QWidget* parent) : TProjectPage(kDialogsPage, parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(8, 8, 8, 8);
    m_dlgList = new TReportList(this, "DlgList", false);
    m_dlgList->SetColumns({{DesignText("对话框描述"), 505}});
    m_dlgList->SetRowIcon(TreeIcon(kDialogIcon));
    connect(m_dlgList, &TReportList::RowDoubleClicked, this, [this] { btnSettingBrowseClick(); });
    box->addWidget(m_dlgList, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_btnSettingBrowse = MakeTextButton(this, "btnSettingBrowse", DesignText("查看设置(&S)"));
    m_btnDialogBrowse = MakeTextButton(this, "btnDialogBrowse", DesignText("查看界面(&V)"));
    for (QToolButton* button : {m_btnSettingBrowse, m_btnDialogBrowse}) {
        button->setMinimumWidth(100);
        buttons->addWidget(button);
    }
    box->addLayout(buttons);
    connect(m_btnSettingBrowse, &QToolButton::clicked, this, [this] { btnSettingBrowseClick(); });
    connect(m_btnDialogBrowse, &QToolButton::clicked, this, [this] { btnDialogBrowseClick(); });
    ApplyTexts();
}

// The column title and both button captions come from the Dialog section of the text resources,
// replacing the design texts.
void TDialogListPage::ApplyTexts()
{
    m_dlgList->SetColumnTitle(0, Text(ResourceSection::Dialog, "DialogDesc"));
    m_btnSettingBrowse->setText(Text(ResourceSection::Dialog, "SettingBrowse"));
    m_btnDialogBrowse->setText(Text(ResourceSection::Dialog, "DialogBrowse"));
}

// Both the IDs and the rows are cleared first, so the two stay parallel. from_chars reads the
// leading digits: "2019" is listed and "2020" is skipped. An ID with no leading number, or one too
// large for an int, sets an error and is skipped. An ID such as "12a" still parses as 12 and is
// listed.
void TDialogListPage::LoadFromProject(CInstallProject& project, int&)
{
    m_dialogTaskIds.clear();
    m_dlgList->ClearRows();
    for (size_t i = 0; i < project.GetTaskCount(); ++i) {
        const CTask* task = project.GetTask(i);
        const std::string& id = task->GetID();
        int number = 0;
        const std::errc error = std::from_chars(id.data(), id.data() + id.size(), number).ec;
        if (error != std::errc() || number >= kFirstDataTask || id == kTaskNoSettings)
            continue;
        // The ID and its row are appended together, so m_dialogTaskIds[row] is the task of that
        // row.
        m_dialogTaskIds << ToQt(id);
        m_dlgList->AddRow({ToQt(task->GetName())});
    }
}

// With the IDs gone, both buttons and the double click do nothing until the next LoadFromProject,
// because every row then fails the bound check.
bool TDialogListPage::WriteToProject(CInstallProject&, int&)
{
    m_dialogTaskIds.clear();
    return true;
}

// FirstSelectedRow gives a negative row when nothing is selected. An empty menu item means the
// task has no settings dialog. Nothing happens either when the top-level window is not a TMain.
void TDialogListPage::btnSettingBrowseClick()
{
    const int row = m_dlgList->FirstSelectedRow();
    if (row < 0 || row >= m_dialogTaskIds.size())
        return;
    const QString menuItem = SettingsMenuItemOfTask(FromQt(m_dialogTaskIds[row]));
    if (menuItem.isEmpty())
        return;
    if (auto* main = qobject_cast<TMain*>(window()))
        main->OpenSettingsDialog(menuItem);
}

// The same selection guard as the settings button. A picture that fails to load deletes its window
// and shows PreviewPictureError with the path in place of "[1]". On success the window is returned
// once ShowModal comes back.
TShowPicture* TDialogListPage::btnDialogBrowseClick()
{
    const int row = m_dlgList->FirstSelectedRow();
    if (row < 0 || row >= m_dialogTaskIds.size())
        return nullptr;
    const QString path = DialogPreviewPath(m_dialogTaskIds[row]);
    auto* picture = new TShowPicture(window());
    if (!picture->LoadPicture(path)) {
        delete picture;
        ShowMessageBox(
            static_cast<QWidget*>(this),
            ReplaceAll(GetResourceText(ResourceSection::Message, "PreviewPictureError"), "[1]", FromQt(path)),
            {}, false);
        return nullptr;
    }
    picture->ShowModal();
    return picture;
}

} // namespace qb::ui

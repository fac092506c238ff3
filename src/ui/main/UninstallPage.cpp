// The uninstall page.
#include "ui/main/UninstallPage.h"

#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qb::ui {

// Rows 0 and 1 hold a check box with its label across columns 1 and 2. Row 2 holds the extension
// row across all three columns, and column 2 takes the spare width.
TUninstallPage::TUninstallPage(QWidget* parent) : TProjectPage(kUninstallPage, parent)
{
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(16, 16, 16, 8);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(12);
    // These defaults are the same values that LoadFromProject resets to, so a new project and a
    // task lacking the fields look alike.
    m_createUnInstall1 = MakeFlagBox(this, "CreateUnInstall1", true);
    m_label16 =
        MakeToggleLabel(this, "Label16", m_createUnInstall1, DesignText("添加卸载项到“添加/删除程序”"));
    m_createUnInstall2 = MakeFlagBox(this, "CreateUnInstall2", false);
    m_label17 = MakeToggleLabel(this, "Label17", m_createUnInstall2, DesignText("添加卸载项到程序组文件夹"));
    grid->addWidget(m_createUnInstall1, 0, 0);
    grid->addWidget(m_label16, 0, 1, 1, 2);
    grid->addWidget(m_createUnInstall2, 1, 0);
    grid->addWidget(m_label17, 1, 1, 1, 2);

    m_label15 = MakeTextLabel(this, "Label15", DesignText("卸载扩展"));
    m_unInstallEx = MakeEdit(this, "UnInstallEx");
    m_button7 = new QToolButton(this);
    m_button7->setObjectName(QStringLiteral("Button7"));
    m_button7->setText(DesignText("…"));
    // The button only opens the picker; the chosen path lands in the edit.
    connect(m_button7, &QToolButton::clicked, this, [this] { onExtensionProgramClicked(); });
    auto* exRow = new QHBoxLayout;
    exRow->setSpacing(6);
    exRow->addWidget(m_label15);
    exRow->addWidget(m_unInstallEx, 1);
    exRow->addWidget(m_button7);
    grid->addLayout(exRow, 2, 0, 1, 3);
    grid->setColumnStretch(2, 1);
    box->addLayout(grid);
    box->addStretch(1);
    // The design texts are replaced at once by the resource texts of the three labels; the "…"
    // button keeps its design text.
    ApplyTexts();
}

void TUninstallPage::ApplyTexts()
{
    m_label16->setText(Text(ResourceSection::Dialog, "UAddToAddRemovePanel"));
    m_label17->setText(Text(ResourceSection::Dialog, "UAddToProgramFolder"));
    m_label15->setText(Text(ResourceSection::Dialog, "UnInstallEx"));
}

// The sub-task counter is not needed for reading.
void TUninstallPage::LoadFromProject(CInstallProject& project, int&)
{
    const CTask* task = project.FindTask(kTaskUninstall);
    // This return comes before the reset below, so the controls keep whatever they showed.
    if (!task)
        return;
    // Fields the task lacks must not keep the values of the project shown before.
    m_createUnInstall1->setChecked(true);
    m_createUnInstall2->setChecked(false);
    m_unInstallEx->clear();
    // Every stGetValue sub-task is scanned, so when a field appears more than once, the last one
    // read wins.
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask& subTask = *task->GetSubTask(s);
        if (subTask.GetType() != stGetValue)
            continue;
        for (size_t f = 0; f < subTask.GetFieldCount(); ++f) {
            const CTaskField& field = *subTask.GetField(f);
            if (field.GetType() == ftUnInstallEx)
                m_unInstallEx->setText(ToQt(field.GetValue()));
            else if (field.GetType() == ftCreateUnInstall1)
                m_createUnInstall1->setChecked(IsNonZeroNumber(field.GetValue()));
            else if (field.GetType() == ftCreateUnInstall2)
                m_createUnInstall2->setChecked(IsNonZeroNumber(field.GetValue()));
        }
    }
}

bool TUninstallPage::WriteToProject(CInstallProject& project, int& subTaskCounter)
{
    // An empty extension path is allowed. On refusal the project is left unchanged and no sub-task
    // number is used.
    if (!CheckFileNameInput(m_unInstallEx, false))
        return false;
    // The task is rebuilt from the three controls alone and handed to ReplaceTask, rather than
    // edited in place.
    CTask task = NewTask(kTaskUninstall, ttDataSetting, false);
    AddSubTask(task, subTaskCounter, stGetValue,
               {{ftCreateUnInstall1, m_createUnInstall1->isChecked() ? "1" : "0"},
                {ftCreateUnInstall2, m_createUnInstall2->isChecked() ? "1" : "0"},
                {ftUnInstallEx, FromQt(m_unInstallEx->text())}});
    project.ReplaceTask(task);
    return true;
}

void TUninstallPage::onExtensionProgramClicked()
{
    // The focus moves to the edit first, so the error box below and the cancelled dialog both
    // return to this field.
    m_unInstallEx->setFocus();
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.title = Text(ResourceSection::Dialog, "UnInstallExAppSelect");
    request.filter = Text(ResourceSection::Dialog, "ExecuteFile") + QStringLiteral("|*.exe");
    const QStringList chosen = GetFileChooser().Choose(window(), request);
    // A cancelled dialog leaves the current text as it is.
    if (chosen.isEmpty())
        return;
    // A path the project file cannot hold is refused, and the edit keeps its old text.
    if (!IsStorableText(chosen.front())) {
        ShowInputError(this);
        return;
    }
    m_unInstallEx->setText(chosen.front());
}

} // namespace qb::ui

// The installer page dialog protocol.
#include "ui/dialogs/InstallerPageForm.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/dialogs/FormControls.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>
#include <QToolButton>

namespace qb::ui {

// The task id comes from DefaultTaskID(defaultIndex); both buttons sit 27 pixels above the bottom
// edge, the close button ending 8 pixels from the right (width - 89, 81 wide).
TInstallerPageForm::TInstallerPageForm(CInstallProject& project, int defaultIndex, const char* objectName,
                                       QSize clientSize, QWidget* owner)
    : TBaseForm(owner), m_project(project), m_taskId(DefaultTaskID(defaultIndex))
{
    setObjectName(QLatin1String(objectName));
    resize(clientSize);
    const int buttonTop = clientSize.height() - 27;
    m_saveButton =
        MakeTextButton(this, "SpeedButton1", DesignText("保存设置(&S)"), QRect(8, buttonTop, 81, 22));
    m_closeButton = MakeTextButton(this, "SpeedButton2", DesignText("关闭窗口(&C)"),
                                   QRect(clientSize.width() - 89, buttonTop, 81, 22));
    connect(m_saveButton, &QToolButton::clicked, this, [this] { onSaveClicked(); });
    connect(m_closeButton, &QToolButton::clicked, this, [this] { onCloseClicked(); });
}

// Only dialogs that call this get the show check. The label key is kept so ApplyTexts can set the
// label's caption; the label runs to 12 pixels short of the form's right edge.
void TInstallerPageForm::CreateShowCheck(const char* labelName, const char* labelKey,
                                         const QString& designText, QPoint at, bool designChecked)
{
    m_showLabelKey = labelKey;
    m_isShow = MakeFlagBox(this, "IsShow", designChecked, QRect(at, QSize(13, 13)));
    m_showLabel = MakeToggleLabel(this, labelName, m_isShow, designText,
                                  QRect(at.x() + 18, at.y() - 1, width() - at.x() - 30, 16));
}

// Kept apart from the constructor so that the subclasses' overrides of ApplyTexts and LoadSubTask
// run. Without a stored task the controls keep their design state; otherwise every subtask is
// loaded in stored order.
void TInstallerPageForm::FormCreate()
{
    ApplyTexts();
    ShowBottomLine(32);
    const CTask* task = m_project.FindTask(m_taskId);
    if (!task)
        return;
    for (size_t i = 0; i < task->GetSubTaskCount(); ++i)
        LoadSubTask(*task->GetSubTask(i));
}

void TInstallerPageForm::ApplyTexts()
{
    // The window title is the task's own text in the FunctionPanel section.
    setWindowTitle(Text(ResourceSection::FunctionPanel, m_taskId));
    if (m_showLabel)
        m_showLabel->setText(Text(ResourceSection::Dialog, m_showLabelKey));
    m_saveButton->setText(Text(ResourceSection::Dialog, "SaveSetting"));
    m_closeButton->setText(Text(ResourceSection::Dialog, "CloseWindow"));
}

// The first field of the type wins unless m_lastFieldWins is set, in which case the last one does;
// `value` is left untouched when no field matches.
bool TInstallerPageForm::FindField(const CSubTask& subTask, std::uint8_t fieldType, std::string& value) const
{
    bool found = false;
    for (size_t i = 0; i < subTask.GetFieldCount(); ++i) {
        const CTaskField* field = subTask.GetField(i);
        if (field->GetType() != fieldType)
            continue;
        value = field->GetValue();
        found = true;
        if (!m_lastFieldWins)
            break;
    }
    return found;
}

void TInstallerPageForm::LoadSubTask(const CSubTask& subTask)
{
    std::string value;
    // The show box is checked only for the exact value "1"; any other value unchecks it.
    if (subTask.GetType() == stOptions && m_isShow && FindField(subTask, ftIsShow, value))
        m_isShow->setChecked(value == "1");
}

// The top frame's subject and description are default variables named by their numbers.
void TInstallerPageForm::AddTopFrame(CTask& task, int& counter, int subjectVariable, int descVariable) const
{
    AddSubTask(
        task, counter, stShowTopFrame,
        {{ftSubject, DefaultVariable(subjectVariable)}, {ftDescription, DefaultVariable(descVariable)}});
}

void TInstallerPageForm::AddOptions(CTask& task, int& counter) const
{
    // The show state is stored as "1" or "0", the values LoadSubTask reads back.
    AddSubTask(task, counter, stOptions, {{ftIsShow, m_isShow->isChecked() ? "1" : "0"}});
}

bool TInstallerPageForm::onSaveClicked()
{
    // When the input check refuses, nothing is stored and the dialog stays open.
    if (!CheckInput())
        return false;
    // The show box's state is also passed to NewTask itself, besides the options subtask.
    CTask task = NewTask(m_taskId, ttShowDialogBox, m_isShow->isChecked());
    // Every save numbers its subtasks from 10001, however often the dialog saved before.
    ResetSubTaskID(SubTaskCounter());
    // AddRecipe, overridden by each dialog, adds its subtasks with the counter just reset.
    AddRecipe(task, SubTaskCounter());
    // The built task replaces the project's stored task of this id, then the dialog closes.
    m_project.ReplaceTask(task);
    close();
    return true;
}

void TInstallerPageForm::onCloseClicked()
{
    close();
}

} // namespace qb::ui

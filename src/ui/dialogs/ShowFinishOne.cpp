// The reboot question dialog.
#include "ui/dialogs/ShowFinishOne.h"

#include "project/DefaultTasks.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/FormControls.h"
#include "ui/widgets/QtText.h"

#include <QLabel>

namespace qb::ui {
// Binds the page to the task at DefaultTaskIndex(kTaskFinish1) with a fixed 351×163 window.
TShowFinishOne::TShowFinishOne(CInstallProject& project, QWidget* owner)
    : TInstallerPageForm(project, DefaultTaskIndex(kTaskFinish1), "ShowFinishOne", QSize(351, 163), owner)
{
    m_label1 = MakeTextLabel(this, "Label1", DesignText("提示：要完成某些软件的安装，必须重新启动计算机，"),
                             QRect(16, 40, 319, 30));
    m_label2 = MakeTextLabel(this, "Label2", DesignText("此对话框将会询问用户是否重新启动计算机！"),
                             QRect(16, 72, 319, 30));
    // Both descriptions wrap inside their 319-pixel width and start at the top of their 30-pixel
    // boxes.
    for (QLabel* label : {m_label1, m_label2}) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }
    CreateShowCheck("Label3", "ShowRebootDialog", DesignText("显示此对话框"), QPoint(16, 110), false);
    FormCreate();
}

void TShowFinishOne::ApplyTexts()
{
    // The base form's texts are set first, then this page's two descriptions.
    TInstallerPageForm::ApplyTexts();
    m_label1->setText(Text(ResourceSection::Dialog, "RebootDialogDesc1"));
    m_label2->setText(Text(ResourceSection::Dialog, "RebootDialogDesc2"));
}

// The three calls share one counter in this order: top frame, a stGetValue subtask with four
// description fields from default variables, then the options.
void TShowFinishOne::AddRecipe(CTask& task, int& counter)
{
    // ShowFinishOneSubject, ShowFinishOneDesc; then ShowFinishOneDesc2 to 5.
    AddTopFrame(task, counter, 42, 43);
    AddSubTask(task, counter, stGetValue,
               {{ftDescription, DefaultVariable(44)},
                {ftDescription, DefaultVariable(45)},
                {ftDescription, DefaultVariable(46)},
                {ftDescription, DefaultVariable(47)}});
    AddOptions(task, counter);
}

} // namespace qb::ui

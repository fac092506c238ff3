// The readme page dialog.
#include "ui/dialogs/ShowReadme.h"

#include "project/DefaultTasks.h"

#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/FormControls.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>

namespace qb::ui {
namespace {

// Default variables of the page's top frame.
constexpr int kSubject = 24;
constexpr int kDescription = 25;

} // namespace

TShowReadme::TShowReadme(CInstallProject& project, QWidget* owner)
    : TFilePageForm(project, DefaultTaskIndex(kTaskReadme), "ShowReadme", QSize(404, 147), owner,
                    {"Label5", "自述文件信息", "ReadmeInfo", "Label6", "自述文件", "ReadmeFile",
                     "ReadmeFileName", "Button2"},
                    stShowReadme)
{
    // Of several File fields in one subtask, the last one counts.
    m_lastFieldWins = true;
    m_chooserTitle = DesignText("软件自述文件选取");
    m_chooserFilter = DesignText("网页文件|*.htm;*.mht;*.html");
    CreateShowCheck("Label1", "ShowReadmeDialog", DesignText("显示此对话框"), QPoint(16, 96), true);
    FormCreate();
}

void TShowReadme::ApplyTexts()
{
    TFilePageForm::ApplyTexts();
    m_chooserTitle = Text(ResourceSection::Dialog, "ReadmeFileSelect");
    m_chooserFilter = Text(ResourceSection::Dialog, "HtmlFile") + QStringLiteral("|*.html;*.htm;*.mht");
}

bool TShowReadme::CheckInput()
{
    // A hidden page needs no document; a shown one needs a name without forbidden characters.
    return !IsShow()->isChecked() || CheckFileText(true);
}

void TShowReadme::AddRecipe(CTask& task, int& counter)
{
    AddTopFrame(task, counter, kSubject, kDescription);
    AddSubTask(task, counter, stShowReadme,
               {{ftFileType, DocumentFileType(FileText())}, {ftFile, FileText()}});
    AddOptions(task, counter);
}

} // namespace qb::ui

// The licence document page dialog.
#include "ui/dialogs/ReadSoftDoc.h"

#include "project/DefaultTasks.h"

#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/FormControls.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>

namespace qb::ui {
namespace {

// Default variables of the page's top frame.
constexpr int kSubject = 22;
constexpr int kDescription = 23;

} // namespace

TReadSoftDoc::TReadSoftDoc(CInstallProject& project, QWidget* owner)
    : TFilePageForm(project, DefaultTaskIndex(kTaskLicence), "ReadSoftDoc", QSize(404, 147), owner,
                    {"Label5", "软件协议书信息", "LicenseInfo", "Label6", "协议书文件", "LicenseFile",
                     "SoftDocFileName", "Button2"},
                    stShowSoftDoc)
{
    // Of several File fields in one subtask, the last one counts.
    m_lastFieldWins = true;
    m_chooserTitle = DesignText("软件许可协议书选取");
    m_chooserFilter = DesignText("网页文件|*.htm;*.mht;*.html");
    CreateShowCheck("Label1", "ShowLicenseDialog", DesignText("显示此对话框"), QPoint(16, 96), true);
    FormCreate();
}

void TReadSoftDoc::ApplyTexts()
{
    TFilePageForm::ApplyTexts();
    m_chooserTitle = Text(ResourceSection::Dialog, "LicenseFileSelect");
    m_chooserFilter = Text(ResourceSection::Dialog, "HtmlFile") + QStringLiteral("|*.html;*.htm;*.mht");
}

bool TReadSoftDoc::CheckInput()
{
    // A hidden page needs no document; a shown one needs a name without forbidden characters.
    return !IsShow()->isChecked() || CheckFileText(true);
}

void TReadSoftDoc::AddRecipe(CTask& task, int& counter)
{
    AddTopFrame(task, counter, kSubject, kDescription);
    AddSubTask(task, counter, stShowSoftDoc,
               {{ftFileType, DocumentFileType(FileText())}, {ftFile, FileText()}});
    AddOptions(task, counter);
}

} // namespace qb::ui

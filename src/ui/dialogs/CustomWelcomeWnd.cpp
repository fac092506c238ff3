// The welcome page dialog.
#include "ui/dialogs/CustomWelcomeWnd.h"

#include "project/DefaultTasks.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/FormControls.h"
#include "ui/widgets/QtText.h"

#include <QLineEdit>

namespace qb::ui {
namespace {

// Default variables of the welcome texts.
constexpr int kProjectName = 17;
constexpr int kWelcome1 = 18;
constexpr int kWelcome2 = 19;
constexpr int kWelcome3 = 20;
constexpr int kWelcome4 = 21;

} // namespace

// Gives the file page base the names and design texts of its picture controls, and stShowBitmap as
// the sub-task type that holds the file.
TCustomWelcomeWnd::TCustomWelcomeWnd(CInstallProject& project, QWidget* owner)
    : TFilePageForm(project, DefaultTaskIndex(kTaskWelcome), "CustomWelcomeWnd", QSize(401, 147), owner,
                    {"Label8", "图片信息", "PictureInfo", "Label3", "图片文件", "PictureFile",
                     "BitmapFileName", "Button1"},
                    stShowBitmap)
{
    // This design-time tooltip is replaced by the resource text when ApplyTexts runs.
    FileEdit()->setToolTip(DesignText("此项只允许加入BMP格式图片文件.(图像大小: 164*314像素)"));
    CreateShowCheck("Label1", "ShowWelcomeDialog", DesignText("显示此对话框"), QPoint(16, 96), true);
    FormCreate();
}

void TCustomWelcomeWnd::ApplyTexts()
{
    TFilePageForm::ApplyTexts();
    FileEdit()->setToolTip(Text(ResourceSection::Dialog, "WelcomePictureHint"));
    // Forms a "description|pattern" filter, which limits the file chooser to .bmp files.
    m_chooserFilter = Text(ResourceSection::Dialog, "BitmapFile") + QStringLiteral("|*.bmp");
}

bool TCustomWelcomeWnd::CheckInput()
{
    // The picture file text is the only input this page checks.
    return CheckFileText(false);
}

void TCustomWelcomeWnd::AddRecipe(CTask& task, int& counter)
{
    // The picture sub-task, placed at 0,0, comes before the text sub-task.
    AddSubTask(task, counter, stShowBitmap, {{ftPosX, "0"}, {ftPosY, "0"}, {ftFile, FileText()}});
    // The first description joins three default variables into one line: the first welcome text,
    // the project name and the second welcome text.
    AddSubTask(task, counter, stGetValue,
               {{ftDescription,
                 DefaultVariable(kWelcome1) + DefaultVariable(kProjectName) + DefaultVariable(kWelcome2)},
                {ftDescription, DefaultVariable(kWelcome3)},
                {ftDescription, DefaultVariable(kWelcome4)}});
    AddOptions(task, counter);
}

} // namespace qb::ui

// The run-after-install row editor.
#include "ui/dialogs/ModifyRunAppInfo.h"

#include "project/InstallProject.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ReportList.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qb::ui {

// The list is held through a QPointer, so a list destroyed while this editor is open reads as null
// at save time and nothing is written.
TModifyRunAppInfo::TModifyRunAppInfo(const CInstallProject& project, TReportList* list, QWidget* owner)
    : TBaseForm(owner), m_list(list)
{
    setObjectName(QStringLiteral("ModifyRunAppInfo"));
    resize(368, 212);
    // Captions start at x 16. Fields start at x 104 and are 248 wide, so they end at 352 inside
    // the 368-wide window.
    constexpr int kLabelLeft = 16;
    constexpr int kFieldLeft = 104;
    constexpr int kFieldWidth = 248;
    m_label1 = MakeTextLabel(this, "Label1", DesignText("操作项描述"), QRect(kLabelLeft, 47, 86, 16));
    m_operationDesc = MakeEditCombo(this, "OperationDesc", 16, QRect(kFieldLeft, 44, kFieldWidth, 22));
    // These two entries are the preset descriptions offered in the description combo.
    m_operationDesc->addItems({QStringLiteral("[LaunchApplication]"), QStringLiteral("[GotoHomePage]")});
    m_label2 = MakeTextLabel(this, "Label2", DesignText("程序文件"), QRect(kLabelLeft, 79, 86, 16));
    m_appFile = MakeEdit(this, "AppFile", QRect(kFieldLeft, 76, kFieldWidth, 22));
    m_label3 = MakeTextLabel(this, "Label3", DesignText("所在文件夹"), QRect(kLabelLeft, 111, 86, 16));
    m_workDir = MakeEditCombo(this, "WorkDir", 16, QRect(kFieldLeft, 108, kFieldWidth, 22));
    m_label4 = MakeTextLabel(this, "Label4", DesignText("附带参数"), QRect(kLabelLeft, 143, 86, 16));
    m_appParam = MakeEdit(this, "AppParam", QRect(kFieldLeft, 140, kFieldWidth, 22));
    m_speedButton2 = MakeTextButton(this, "SpeedButton2", DesignText("保存设置(&S)"), QRect(8, 185, 81, 22));
    m_speedButton3 =
        MakeTextButton(this, "SpeedButton3", DesignText("关闭窗口(&C)"), QRect(279, 185, 81, 22));
    connect(m_speedButton2, &QToolButton::clicked, this, [this] { onSaveClicked(); });
    connect(m_speedButton3, &QToolButton::clicked, this, [this] { onCloseClicked(); });

    // Enter walks the fields and saves from the last one.
    connect(m_operationDesc->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_appParam->setFocus(); });
    connect(m_workDir->lineEdit(), &QLineEdit::returnPressed, this, [this] { m_appParam->setFocus(); });
    connect(m_appFile, &QLineEdit::returnPressed, this, [this] { m_workDir->setFocus(); });
    connect(m_appParam, &QLineEdit::returnPressed, this, [this] { onSaveClicked(); });

    ShowBottomLine(32);
    ApplyTexts();
    // The project's folders fill the folder combo first, and an empty entry is appended after
    // them. This runs after the design texts have been replaced.
    std::vector<std::string> folders;
    project.GetBoundFolders(folders, true);
    for (const std::string& folder : folders)
        m_workDir->addItem(ToQt(folder));
    m_workDir->addItem(QString());
}

void TModifyRunAppInfo::ApplyTexts()
{
    setWindowTitle(Text(ResourceSection::Dialog, "ModifyShellFileInfo"));
    m_label1->setText(Text(ResourceSection::Dialog, "ShellFileDesc"));
    m_label2->setText(Text(ResourceSection::Dialog, "ProgramFile"));
    m_label3->setText(Text(ResourceSection::Dialog, "FileLocation"));
    m_label4->setText(Text(ResourceSection::Dialog, "Param"));
    m_speedButton2->setText(Text(ResourceSection::Dialog, "SaveSetting"));
    m_speedButton3->setText(Text(ResourceSection::Dialog, "CloseWindow"));
}

// A refused check returns false with the dialog open and the row untouched. The four values go
// into columns 0 to 3 of the first selected row. With no list or no selected row, nothing is
// written, yet the dialog still closes and returns true.
bool TModifyRunAppInfo::onSaveClicked()
{
    if (!CheckFileNameInput(m_operationDesc, m_operationDesc->currentText(), true) ||
        !CheckFileNameInput(m_appParam, false))
        return false;
    if (m_list) {
        if (const int row = m_list->FirstSelectedRow(); row >= 0) {
            m_list->SetCell(row, 0, m_operationDesc->currentText());
            m_list->SetCell(row, 1, m_appFile->text());
            m_list->SetCell(row, 2, m_workDir->currentText());
            m_list->SetCell(row, 3, m_appParam->text());
        }
    }
    close();
    return true;
}

// Nothing is written back to the list.
void TModifyRunAppInfo::onCloseClicked()
{
    close();
}

} // namespace qb::ui

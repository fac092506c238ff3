// The installer page dialogs with a file.
#include "ui/dialogs/FilePageForm.h"

#include "common/PublicFunctions.h"
#include "common/TextCase.h"
#include "project/SubTask.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/QtText.h"

#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

namespace qb::ui {

// "M" marks an mht document, "S" any other name.
std::string DocumentFileType(const std::string& fileName)
{
    // The last three characters are compared; names of three characters or fewer are compared
    // whole: "a.MHT" gives "MHT" and "M", "x.htm" gives "HTM" and "S".
    const std::string tail = fileName.size() > 3 ? fileName.substr(fileName.size() - 3) : fileName;
    return UpperCase(tail) == "MHT" ? "M" : "S";
}

TFilePageForm::TFilePageForm(CInstallProject& project, int defaultIndex, const char* objectName,
                             QSize clientSize, QWidget* owner, const FileRow& row,
                             std::uint8_t fileSubTaskType)
    : TInstallerPageForm(project, defaultIndex, objectName, clientSize, owner), m_row(row),
      m_fileSubTaskType(fileSubTaskType)
{
    // The heading and edit stretch with the client width and the button keeps 14 pixels from the
    // right: at width 400 the edit runs from 100 to 360 and the button from 364 to 386.
    const int w = clientSize.width();
    m_heading =
        MakeBoldLabel(this, row.headingName, DesignText(row.headingDesign), QRect(16, 40, w - 32, 16));
    m_fileLabel = MakeTextLabel(this, row.labelName, DesignText(row.labelDesign), QRect(16, 66, 84, 16));
    m_fileEdit = MakeEdit(this, row.editName, QRect(100, 63, w - 140, 21));
    m_browseButton = new QToolButton(this);
    m_browseButton->setObjectName(QLatin1String(row.buttonName));
    m_browseButton->setText(DesignText("…"));
    m_browseButton->setGeometry(w - 36, 63, 22, 21);
    connect(m_browseButton, &QToolButton::clicked, this, [this] { BrowseClick(); });
}

void TFilePageForm::ApplyTexts()
{
    TInstallerPageForm::ApplyTexts();
    // The base texts (title, show label, buttons) come first, then the heading and the file label
    // from the Dialog section by this row's keys.
    m_heading->setText(Text(ResourceSection::Dialog, m_row.headingKey));
    m_fileLabel->setText(Text(ResourceSection::Dialog, m_row.labelKey));
}

void TFilePageForm::LoadSubTask(const CSubTask& subTask)
{
    std::string value;
    // Only subtasks of the type given to the constructor fill the edit; every subtask still goes
    // to the base so the show flag is loaded as well.
    if (subTask.GetType() == m_fileSubTaskType && FindField(subTask, ftFile, value))
        m_fileEdit->setText(ToQt(value));
    TInstallerPageForm::LoadSubTask(subTask);
}

bool TFilePageForm::CheckFileText(bool notEmpty)
{
    return CheckFileNameText(static_cast<QWidget*>(this), FileText(), notEmpty);
}

std::string TFilePageForm::FileText() const
{
    return FromQt(m_fileEdit->text());
}

void TFilePageForm::BrowseClick()
{
    // The focus moves to the edit before the chooser opens, so it is there after a cancel or a
    // refusal too.
    m_fileEdit->setFocus();
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.title = m_chooserTitle;
    request.filter = m_chooserFilter;
    const QStringList chosen = GetFileChooser().Choose(this, request);
    // A cancelled chooser returns no paths and leaves the edit as it was; of several chosen paths
    // only the first is used.
    if (chosen.isEmpty())
        return;
    // An unstorable path shows the error and keeps the edit's old text.
    if (!IsStorableText(chosen.front())) {
        ShowInputError(this);
        return;
    }
    m_fileEdit->setText(chosen.front());
}

} // namespace qb::ui

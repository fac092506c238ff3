// An installer page dialog that also names a file of the page: the welcome picture, the licence
// document or the readme. It adds a heading, the file edit and the "…" button that picks a file.
#pragma once

#include "ui/dialogs/InstallerPageForm.h"

class QLabel;
class QLineEdit;

namespace qb::ui {

class TFilePageForm : public TInstallerPageForm
{
    Q_OBJECT
public:
    QLineEdit* FileEdit() const { return m_fileEdit; }
    QToolButton* BrowseButton() const { return m_browseButton; }

    // The "…" button: focuses the edit and puts the chosen file's full path into it. A path that
    // the project file could not hold is refused with the Dialog text "InputError".
    void BrowseClick();

protected:
    // The names and design texts of the file row.
    struct FileRow
    {
        const char* headingName;
        const char* headingDesign;
        const char* headingKey;
        const char* labelName;
        const char* labelDesign;
        const char* labelKey;
        const char* editName;
        const char* buttonName;
    };

    TFilePageForm(CInstallProject& project, int defaultIndex, const char* objectName, QSize clientSize,
                  QWidget* owner, const FileRow& row, std::uint8_t fileSubTaskType);

    void ApplyTexts() override;
    void LoadSubTask(const CSubTask& subTask) override;
    // CheckFileNameText on the file edit's text; the focus stays where it is.
    bool CheckFileText(bool notEmpty);
    std::string FileText() const;

    // What the open dialog asks for; the dialogs set them in their texts.
    QString m_chooserTitle;
    QString m_chooserFilter;

private:
    FileRow m_row;
    std::uint8_t m_fileSubTaskType;
    QLabel* m_heading = nullptr;
    QLabel* m_fileLabel = nullptr;
    QLineEdit* m_fileEdit = nullptr;
    QToolButton* m_browseButton = nullptr;
};

// "M" when the name ends in "mht" in any letter case, else "S" (also for an empty name).
std::string DocumentFileType(const std::string& fileName);

} // namespace qb::ui

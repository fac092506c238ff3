// Page 2: the installer's dialog steps, each opening its settings dialog or a preview picture.
// The page stores nothing itself; the settings dialogs write their tasks directly.
#pragma once

#include "ui/main/ProjectPage.h"

class QToolButton;

namespace qb::ui {

class TReportList;
class TShowPicture;

class TDialogListPage : public TProjectPage
{
    Q_OBJECT
public:
    explicit TDialogListPage(QWidget* parent = nullptr);

    // Lists the installer's dialog steps (tasks with an ID below 2020) except kTaskNoSettings,
    // the progress page that has no settings, in project order.
    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // Forgets the task IDs; the project is not touched.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;

    // Runs the settings command of the selected row's task (also a double click); nothing
    // without a selection or for a task without settings.
    void btnSettingBrowseClick();
    // Shows Picture\ + task ID + ".jpg" of the program folder in the picture window and gives the
    // window; a missing or unreadable picture is reported with a message instead (null).
    TShowPicture* btnDialogBrowseClick();

    TReportList* DlgList() const { return m_dlgList; }
    const QStringList& DialogTaskIDs() const { return m_dialogTaskIds; }

private:
    QStringList m_dialogTaskIds; // parallel to the rows
    TReportList* m_dlgList = nullptr;
    QToolButton* m_btnSettingBrowse = nullptr;
    QToolButton* m_btnDialogBrowse = nullptr;
};

// The preview picture of a task's dialog step: the program folder's Picture\ + ID + ".jpg".
QString DialogPreviewPath(const QString& taskId);

} // namespace qb::ui

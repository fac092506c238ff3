// The build progress window: the status line, a progress bar and the cancel / run button.
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <functional>

class QLabel;
class QProgressBar;
class QToolButton;

namespace qb::ui {

class TBuildingFileProcessWnd : public TBaseForm
{
    Q_OBJECT
public:
    explicit TBuildingFileProcessWnd(QWidget* owner = nullptr);

    // What the button does; the main window sets them.
    std::function<bool()> isBuildRunning; // closing is refused while it answers true
    std::function<void()> onCancel;       // the cancel request of a running build
    std::function<void()> onRunInstaller; // starts the built installer

    // A build is about to write: the button stops being the run button of the last build, so
    // no click can start an installer that is being rewritten. The window keeps its visibility.
    void BeginBuild();
    // A build has started: cancel button, empty progress, the window shown.
    void ShowBuilding();
    void SetBuildStatus(const QString& status);
    void SetButtonCaption(const QString& caption);
    // Bytes packed of all bytes to pack; a total of 0 shows a busy bar.
    void SetProgress(qint64 done, qint64 total);
    // The build has succeeded: run button, the finished status, full bar; the window stays.
    void ShowFinished();
    // The build failed or was cancelled: the window is hidden.
    void HideAfterFailure();
    bool IsFinished() const { return m_finished; }

    // The button: runs the installer and closes after a successful build, else asks to cancel.
    void onCancelOrRunClicked();

    QLabel* StatusLabel() const { return m_label; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QToolButton* Button() const { return m_button; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_button = nullptr;
    bool m_finished = false;
};

} // namespace qb::ui

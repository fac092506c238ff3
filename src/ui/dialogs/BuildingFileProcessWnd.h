// The build progress window: the status line, a progress bar and the cancel / run button; after
// a successful build, the build's summary with buttons to open its folder and copy its path.
#pragma once

#include "package/build/BuildSummary.h"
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
    std::function<bool()> isBuildRunning;             // closing is refused while it answers true
    std::function<void()> onCancel;                   // the cancel request of a running build
    std::function<void()> onRunInstaller;             // starts the built installer
    std::function<void(const QString&)> onOpenFolder; // shows a folder in the file manager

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
    // After ShowFinished: what the build made, and the buttons to open its folder and copy the
    // installer's path. The next build or a failure removes it.
    void ShowSummary(const BuildSummary& summary);
    bool HasSummary() const { return m_hasSummary; }
    const BuildSummary& Summary() const { return m_summary; }
    // The summary's lines as shown (the path line whole).
    QStringList SummaryLines() const;
    void onOpenFolderClicked();
    void onCopyPathClicked();

    // The button: runs the installer and closes after a successful build, else asks to cancel.
    void onCancelOrRunClicked();

    QLabel* StatusLabel() const { return m_label; }
    QProgressBar* ProgressBar() const { return m_progress; }
    QToolButton* Button() const { return m_button; }
    QLabel* SummaryLabel() const { return m_summaryLabel; }
    QToolButton* OpenFolderButton() const { return m_openFolder; }
    QToolButton* CopyPathButton() const { return m_copyPath; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    // The window without the summary: its size and the button row in their build places.
    void ClearSummary();

    QLabel* m_label = nullptr;
    QProgressBar* m_progress = nullptr;
    QToolButton* m_button = nullptr;
    QLabel* m_summaryLabel = nullptr;
    QToolButton* m_openFolder = nullptr;
    QToolButton* m_copyPath = nullptr;
    bool m_finished = false;
    bool m_hasSummary = false;
    BuildSummary m_summary;
};

} // namespace qb::ui

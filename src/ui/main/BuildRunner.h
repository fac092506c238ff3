// Runs the headless build on a worker thread and shows what it reports in the progress window;
// every change of a widget is carried out on the GUI thread.
#pragma once

#include "package/build/BuildObserver.h"
#include "package/build/BuildPreparation.h"
#include "package/build/BuildSummary.h"
#include "package/build/CancelToken.h"

#include <QObject>
#include <QPointer>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace qb {
class CInstallProject;
class TCCSuperDataCompress;
} // namespace qb

namespace qb::ui {

class TBuildingFileProcessWnd;

class TBuildRunner : public QObject, public IBuildObserver
{
    Q_OBJECT
public:
    explicit TBuildRunner(TBuildingFileProcessWnd* window);
    // Waits for a running build after asking it to stop.
    ~TBuildRunner() override;

    // Starts RunBuild on a worker thread for a build that PrepareBuild has prepared. The worker
    // gets a copy of `edited` made here, so the window may go on saving the edited project.
    // False, after a message, when that copy cannot be made; false while a worker exists.
    // The build writes the installer of `job`, as PrepareBuild has prepared it.
    bool Start(CInstallProject& edited, CInstallProject& buildCopy, TCCSuperDataCompress& compressor,
               const BuildOptions& options, const BuildJob& job, void* owner);
    // A worker thread exists (from Start until onFinished has run).
    bool IsActive() const { return m_worker.joinable(); }
    // A build runs: from Start until the worker's build has ended. While it does, the window
    // refuses what would change the project under it.
    bool IsBuilding() const { return m_building.load(); }
    // Stands for a running build without a worker: for the window tests of what a build refuses.
    void MarkBuilding(bool building) { m_building = building; }
    BuildOutcome LastOutcome() const { return m_lastOutcome; }
    // What the last successful build made (its installer path empty before one has succeeded);
    // the progress window shows it.
    const BuildSummary& LastSummary() const { return m_lastSummary; }
    // The installer of the last successful build, for a test run; empty before one has succeeded.
    const std::string& LastInstallerPath() const { return m_lastSummary.installerPath; }
    // The cancel button: the build stops at its next cancel point, also when the request comes
    // before the worker has begun.
    void RequestCancel()
    {
        m_cancelRequested = true;
        m_cancel.Request();
    }

    // Called on the GUI thread once the worker has ended.
    std::function<void()> onFinished;

    // IBuildObserver, called on the worker thread (Progress also on the compression thread).
    void BuildStarted() override;
    void SetStatus(const std::string& text) override;
    void SetButtonCaption(const std::string& text) override;
    void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                  std::uint64_t filesTotal) override;
    bool IsCancelled() override { return m_cancelRequested.load(); }
    void BuildEnded(BuildOutcome outcome) override;

private:
    void Post(std::function<void()> change);
    void Join();
    void Summarize();

    QPointer<TBuildingFileProcessWnd> m_window;
    std::thread m_worker;
    std::unique_ptr<CInstallProject> m_snapshot;
    BuildOptions m_options;
    BuildJob m_job;
    BuildOutcome m_lastOutcome = BuildOutcome::NotStarted;
    BuildSummary m_lastSummary;
    int m_deflateLevel = 0;
    double m_seconds = 0;       // written by the worker before it ends, read after the join
    BuildResult m_workerResult; // written by the worker before it ends, read after the join
    std::atomic<BuildOutcome> m_workerOutcome{BuildOutcome::NotStarted};
    std::atomic<std::uint64_t> m_bytesDone{0};
    std::atomic<std::uint64_t> m_bytesTotal{0};
    std::atomic<bool> m_progressPending{false};
    std::atomic<bool> m_workerDone{true};
    std::atomic<bool> m_cancelRequested{false};
    std::atomic<bool> m_building{false};
    CCancelToken m_cancel;
};

} // namespace qb::ui

// The worker thread of a build and the marshalling of its reports.
#include "ui/main/BuildRunner.h"

#include "common/PublicFunctions.h"
#include "package/build/BuildThread.h"
#include "package/build/ProjectCopy.h"
#include "package/codec/DataCompress.h"
#include "project/InstallProject.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/widgets/QtText.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>

namespace qb::ui {

TBuildRunner::TBuildRunner(TBuildingFileProcessWnd* window) : m_window(window) {}

TBuildRunner::~TBuildRunner()
{
    onFinished = nullptr;
    if (!m_worker.joinable())
        return;
    RequestCancel();
    // The worker may wait for a message box on this thread: keep serving events until it ends.
    while (!m_workerDone.load()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
    if (m_worker.joinable())
        m_worker.join();
}

bool TBuildRunner::Start(CInstallProject& edited, CInstallProject& buildCopy,
                         TCCSuperDataCompress& compressor, const BuildOptions& options, const BuildJob& job,
                         void* owner)
{
    if (m_worker.joinable())
        return false;
    // The worker's copy goes through the project's file form, as the build copy does, in a
    // private temporary folder rather than beside the project file.
    std::string error;
    m_snapshot = std::make_unique<CInstallProject>(false);
    m_snapshot->NewProject();
    if (!CopyProjectThroughFile(edited, *m_snapshot, {}, &error)) {
        m_snapshot.reset();
        ShowMessageBox(owner, error, {}, false);
        return false;
    }
    m_snapshot->SetFileName(edited.GetFileName());
    m_snapshot->SetProjectName(edited.GetProjectName());
    m_options = options;
    m_job = job;
    m_job.observer = this;
    m_job.cancel = &m_cancel;
    m_deflateLevel = compressor.GetLevel();

    // Marked here, not by the worker, so that no second build can start before the worker
    // has begun.
    m_building = true;
    m_cancel.Reset();
    m_workerOutcome = BuildOutcome::NotStarted;
    m_workerDone = false;
    m_cancelRequested = false;
    CInstallProject* snapshot = m_snapshot.get();
    m_worker = std::thread([this, snapshot, &buildCopy, &compressor, owner] {
        const auto start = std::chrono::steady_clock::now();
        m_workerResult = RunBuild(*snapshot, buildCopy, compressor, m_options, m_job, owner);
        m_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        m_building = false;
        m_workerOutcome = m_workerResult.outcome;
        m_workerDone = true;
        QMetaObject::invokeMethod(
            this, [this] { Join(); }, Qt::QueuedConnection);
    });
    return true;
}

void TBuildRunner::Join()
{
    if (!m_worker.joinable())
        return;
    m_worker.join();
    m_lastOutcome = m_workerOutcome.load();
    m_snapshot.reset();
    if (m_lastOutcome == BuildOutcome::NotStarted && m_window)
        m_window->HideAfterFailure();
    if (m_lastOutcome == BuildOutcome::Succeeded)
        Summarize();
    if (onFinished)
        onFinished();
}

void TBuildRunner::Summarize()
{
    // From the build's own result and the installer it published.
    BuildSummary summary;
    if (!SummarizeBuild(m_workerResult, summary))
        return;
    summary.method = m_options.method;
    summary.level =
        m_options.method == CompressMethod::Solid
            ? (m_options.solidLevel != 0 ? m_options.solidLevel : DefaultCompressLevel(CompressMethod::Solid))
            : m_deflateLevel;
    summary.isSigned = m_options.signing.Enabled();
    summary.seconds = m_seconds;
    m_lastSummary = summary;
    if (m_window && m_window->IsFinished())
        m_window->ShowSummary(summary);
}

void TBuildRunner::Post(std::function<void()> change)
{
    QMetaObject::invokeMethod(this, std::move(change), Qt::QueuedConnection);
}

void TBuildRunner::BuildStarted()
{
    Post([this] {
        if (m_window)
            m_window->ShowBuilding();
    });
}

void TBuildRunner::SetStatus(const std::string& text)
{
    Post([this, status = ToQt(text)] {
        if (m_window)
            m_window->SetBuildStatus(status);
    });
}

void TBuildRunner::SetButtonCaption(const std::string& text)
{
    Post([this, caption = ToQt(text)] {
        if (m_window)
            m_window->SetButtonCaption(caption);
    });
}

void TBuildRunner::Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t, std::uint64_t)
{
    m_bytesDone = bytesDone;
    m_bytesTotal = bytesTotal;
    // One update waits in the queue at most; it shows the latest numbers when it runs.
    if (m_progressPending.exchange(true))
        return;
    Post([this] {
        m_progressPending = false;
        if (m_window)
            m_window->SetProgress(static_cast<qint64>(m_bytesDone.load()),
                                  static_cast<qint64>(m_bytesTotal.load()));
    });
}

void TBuildRunner::BuildEnded(BuildOutcome outcome)
{
    // The build is over before the window hears of it, as a worker that never began is.
    m_building = false;
    Post([this, outcome] {
        if (!m_window)
            return;
        if (outcome == BuildOutcome::Succeeded)
            m_window->ShowFinished();
        else
            m_window->HideAfterFailure();
    });
}

} // namespace qb::ui

// The build thread: opens the stub placed by PrepareBuild and runs the build's steps (BuildRun.h).
#include "package/build/BuildThread.h"

#include "package/File.h"
#include "package/build/BuildRun.h"
#include "package/build/BuildTexts.h"

namespace qb {

// The stub is opened only to measure its size for CBuildRun and is closed before the run starts.
// Execute, Publish and Discard follow in a fixed order; only a successful Execute is published,
// and RemoveTemporaryFiles runs on every outcome.
BuildResult RunBuild(CInstallProject& edited, CInstallProject& buildCopy, TCCSuperDataCompress& compressor,
                     const BuildOptions& options, const BuildJob& job, void* owner)
{
    BuildResult result;
    result.installerPath = job.installerPath;
    // The stub is in place in the work folder.
    const std::string& installer = job.workInstallerPath;
    IBuildObserver* observer = job.observer;
    CFile stub;
    // On this path the observer hears neither BuildStarted nor BuildEnded, and the message adds
    // the stub's open error.
    if (!job.output || installer.empty() || !stub.Open(installer, CFile::kRead)) {
        ShowBuildMessage(owner, BuildText(kMsgCreatePackageError) + "\r\n" + stub.LastError());
        result.outcome = BuildOutcome::NotStarted;
        return result;
    }
    std::uint64_t stubSize = stub.GetSize();
    stub.Close();

    CCancelToken ownToken;
    // A caller without a token gets a local one. Reset clears any request left from an earlier
    // build on a shared token.
    CCancelToken& cancel = job.cancel ? *job.cancel : ownToken;
    cancel.Reset();
    if (observer)
        observer->BuildStarted();

    BuildOutcome outcome;
    {
        // The run is destroyed at the end of this block, before job.output is unlocked.
        // PackedFiles and InputBytes are read while it still exists.
        CBuildRun run(edited, buildCopy, compressor, options, job, cancel, owner, stubSize);
        outcome = run.Execute();
        if (outcome == BuildOutcome::Succeeded)
            outcome = run.Publish();
        // A failure in Publish also leads to Discard.
        if (outcome != BuildOutcome::Succeeded)
            run.Discard();
        run.RemoveTemporaryFiles();
        result.files = run.PackedFiles();
        result.inputBytes = run.InputBytes();
    }
    job.output->Unlock();

    // The run button and the finished status are set only on success. BuildEnded follows every
    // outcome once BuildStarted was sent.
    if (outcome == BuildOutcome::Succeeded && observer) {
        observer->SetButtonCaption(BuildText(kMsgRunApp));
        observer->SetStatus(BuildText(kMsgBuildFinished));
    }
    if (observer)
        observer->BuildEnded(outcome);
    result.outcome = outcome;
    return result;
}

} // namespace qb

// IBuildObserver: what a build shows while it runs (the progress window, the command line, tests).
#pragma once

#include <cstdint>
#include <string>

namespace qb {

enum class BuildOutcome
{
    NotStarted, // the installer file could not be opened: nothing was begun
    Succeeded,
    Failed,
    Cancelled,
};

// What one build gives its caller: the window and the command line show it.
struct BuildResult
{
    BuildOutcome outcome = BuildOutcome::NotStarted;
    // Where the finished installer goes (the build's BuildJob::installerPath); it is there only
    // after a success.
    std::string installerPath;
    std::uint64_t files = 0;      // files packed, side files included
    std::uint64_t inputBytes = 0; // their size before compression
};

class IBuildObserver
{
public:
    virtual ~IBuildObserver() = default;
    // The build has begun: the progress window is shown.
    virtual void BuildStarted() {}
    // The status line.
    virtual void SetStatus(const std::string& text) = 0;
    // A remark that does not stop the build (what was left out of the package); shown on the
    // status line unless the observer shows it otherwise.
    virtual void Note(const std::string& text) { SetStatus(text); }
    // The build is about to create `path` (its temporary folder and files, a volume file); a
    // file it creates is removed again by the build itself unless the process ends first.
    virtual void OutputCreated(const std::string& /*path*/) {}
    // The caption of the progress window's button: the cancel text while building, the
    // run-installer text after a success.
    virtual void SetButtonCaption(const std::string& /*text*/) {}
    // Bytes and files done of the totals. During a compressed file this may be called from the
    // compression component's thread while the build thread waits.
    virtual void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                          std::uint64_t filesTotal) = 0;
    // Polled at each cancel point of the build; true requests the cancel as the cancel button does.
    virtual bool IsCancelled() { return false; }
    // The build has ended; after a failure or cancel the progress window is hidden.
    virtual void BuildEnded(BuildOutcome /*outcome*/) {}
};

} // namespace qb

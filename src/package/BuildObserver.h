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

class IBuildObserver
{
public:
    virtual ~IBuildObserver() = default;
    // The build has begun: the progress window is shown.
    virtual void BuildStarted() {}
    // The status line.
    virtual void SetStatus(const std::string& text) = 0;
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

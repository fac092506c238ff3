// The build shown as JSON Lines events on standard output (build --json).
#pragma once

#include "common/MessageSink.h"
#include "package/build/BuildObserver.h"

#include <atomic>
#include <cstdint>
#include <mutex>

namespace qb::cli {

// Status, progress and messages of a build as events; the schema is in docs/cli.md. A progress
// event is printed when a file is done or another whole percent of the bytes is packed.
class JsonBuildView : public IBuildObserver, public IMessageSink
{
public:
    explicit JsonBuildView(const std::atomic<bool>& interrupted) : m_interrupted(interrupted) {}

    void SetStatus(const std::string& text) override;
    void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                  std::uint64_t filesTotal) override;
    bool IsCancelled() override { return m_interrupted.load(); }
    void Note(const std::string& text) override;
    void OutputCreated(const std::string& path) override;
    MessageAnswer Show(const MessageRequest& request) override;

private:
    const std::atomic<bool>& m_interrupted;
    std::mutex m_mutex;
    bool m_progressShown = false;
    std::uint64_t m_lastFiles = 0;
    std::uint64_t m_lastPercent = 0;
};

} // namespace qb::cli

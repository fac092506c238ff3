// The build shown as text on standard error (build without --json).
#pragma once

#include "common/MessageSink.h"
#include "package/build/BuildObserver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>

namespace qb::cli {

// Shows the build on standard error: a redrawn bar on a terminal, a line per tenth otherwise.
// Messages of the core come through the same object so they never land inside the bar.
class CliBuildView : public IBuildObserver, public IMessageSink
{
public:
    CliBuildView(bool terminal, const std::atomic<bool>& interrupted);

    void SetStatus(const std::string& text) override;
    void Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                  std::uint64_t filesTotal) override;
    bool IsCancelled() override { return m_interrupted.load(); }
    void Note(const std::string& text) override;
    // Whatever the build creates is removed by a second interrupt too, which ends the process
    // before the build could remove it itself.
    void OutputCreated(const std::string& path) override;
    void BuildEnded(BuildOutcome outcome) override;
    MessageAnswer Show(const MessageRequest& request) override;

private:
    int Percent() const;
    void Draw(bool force);
    void ClearLine();

    const std::atomic<bool>& m_interrupted;
    std::mutex m_mutex;
    bool m_terminal;
    int m_columns;
    bool m_lineShown = false;
    int m_lastTenth = 0;
    std::string m_status;
    std::uint64_t m_bytesDone = 0;
    std::uint64_t m_bytesTotal = 0;
    std::uint64_t m_filesDone = 0;
    std::uint64_t m_filesTotal = 0;
    std::chrono::steady_clock::time_point m_lastDraw{};
};

} // namespace qb::cli

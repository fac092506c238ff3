// The text view of a build: the progress bar or lines, notes and messages on standard error.
#include "cli/CliBuildView.h"

#include "common/EscapedText.h"
#include "platform/Console.h"

#include <algorithm>
#include <cstdio>

namespace qb::cli {
namespace {

// Divides by 1024 × 1024 and keeps one decimal, so 1572864 bytes gives "1.5".
std::string Megabytes(std::uint64_t bytes)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", static_cast<double>(bytes) / (1024.0 * 1024.0));
    return text;
}

} // namespace

// The terminal width is read once here, so a later resize does not change where the bar is cut.
// The interrupted flag is held by reference and must outlive the view.
CliBuildView::CliBuildView(bool terminal, const std::atomic<bool>& interrupted)
    : m_interrupted(interrupted), m_terminal(terminal), m_columns(TerminalColumns())
{
}

// The status appears only in the terminal bar. The line printed for each tenth leaves it out, so
// off a terminal a new status prints nothing.
void CliBuildView::SetStatus(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    m_status = text;
    Draw(false);
}

// All four counters are replaced under one lock, so Draw never mixes figures from two calls coming
// from different threads.
void CliBuildView::Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                            std::uint64_t filesTotal)
{
    std::lock_guard lock(m_mutex);
    m_bytesDone = bytesDone;
    m_bytesTotal = bytesTotal;
    m_filesDone = filesDone;
    m_filesTotal = filesTotal;
    Draw(false);
}

// The bar is erased first so the note starts at column 0. The next Draw puts the bar back below
// it.
void CliBuildView::Note(const std::string& text)
{
    std::lock_guard lock(m_mutex);
    ClearLine();
    std::fprintf(stderr, "quillbundle-cli: note: %s\n", text.c_str());
}

// Takes no lock: it only records the path with the interrupt cleanup, which BuildSession forgets
// when the command ends.
void CliBuildView::OutputCreated(const std::string& path)
{
    AddInterruptCleanupPath(path);
}

// Draw(true) skips the 100 ms throttle; off a terminal it prints the last tenth if progress
// reached it. The line is cleared for every outcome, so the summary that follows starts on a clean
// line.
void CliBuildView::BuildEnded(BuildOutcome outcome)
{
    std::lock_guard lock(m_mutex);
    if (outcome == BuildOutcome::Succeeded)
        Draw(true);
    ClearLine();
}

// Nothing is asked; the request's default answer is given back. A "\r\n" becomes "\n  ", so
// "a\r\nb" prints b indented under the prefix. The search restarts at `at`, and the replacement
// holds no "\r\n", so the loop ends.
MessageAnswer CliBuildView::Show(const MessageRequest& request)
{
    std::lock_guard lock(m_mutex);
    ClearLine();
    std::string text = request.text;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.replace(at, 2, "\n  ");
    std::fprintf(stderr, "quillbundle-cli: %s%s\n", request.icon == MessageIcon::Warning ? "warning: " : "",
                 EscapeControlsKeepingLines(text).c_str());
    return request.defaultAnswer;
}

// Uses bytes when their total is known, otherwise files. With no bytes and 3 of 8 files it gives
// 37, since the division truncates; with neither total it gives 0.
int CliBuildView::Percent() const
{
    if (m_bytesTotal == 0)
        return m_filesTotal == 0 ? 0 : static_cast<int>(100 * m_filesDone / m_filesTotal);
    return static_cast<int>(100 * m_bytesDone / m_bytesTotal);
}

void CliBuildView::Draw(bool force)
{
    int percent = Percent();
    // Off a terminal there is no redrawing: a line is written only when the tenth rises above the
    // last one printed. This gives at most ten lines, at 10% to 100%; 0% is never printed, and
    // nothing is printed while the file total is 0.
    if (!m_terminal) {
        int tenth = percent / 10;
        if (m_filesTotal > 0 && tenth > m_lastTenth) {
            m_lastTenth = tenth;
            std::fprintf(stderr, "%3d%%  %llu/%llu files  %s/%s MB\n", tenth * 10,
                         static_cast<unsigned long long>(m_filesDone),
                         static_cast<unsigned long long>(m_filesTotal), Megabytes(m_bytesDone).c_str(),
                         Megabytes(m_bytesTotal).c_str());
        }
        return;
    }
    auto now = std::chrono::steady_clock::now();
    // Updates within 100 ms of the last drawing are dropped, not queued. The newest figures show
    // on the next call that gets through.
    if (!force && now - m_lastDraw < std::chrono::milliseconds(100))
        return;
    m_lastDraw = now;
    constexpr int kBarWidth = 24;
    // 50% fills 12 of the 24 cells.
    int filled = percent * kBarWidth / 100;
    std::string line = "[" + std::string(static_cast<size_t>(filled), '#') +
                       std::string(static_cast<size_t>(kBarWidth - filled), ' ') + "] ";
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, "%3d%%  %llu/%llu files  %s/%s MB  ", percent,
                  static_cast<unsigned long long>(m_filesDone), static_cast<unsigned long long>(m_filesTotal),
                  Megabytes(m_bytesDone).c_str(), Megabytes(m_bytesTotal).c_str());
    line += numbers;
    line += EscapeControls(m_status);
    // One column short of the terminal width, and never under 20, so the line does not reach the
    // last column; a width of 0 or less still gives 20.
    size_t width = static_cast<size_t>(std::max(m_columns - 1, 20));
    if (line.size() > width)
        line.resize(width);
    // "\r" goes back to column 0, and "\033[K" erases what a longer previous line left to the
    // right.
    std::fprintf(stderr, "\r%s\033[K", line.c_str());
    std::fflush(stderr);
    m_lineShown = true;
}

void CliBuildView::ClearLine()
{
    // Acts only on a terminal with a bar shown, so repeated calls and output that is not a
    // terminal print nothing.
    if (m_terminal && m_lineShown) {
        std::fputs("\r\033[K", stderr);
        std::fflush(stderr);
        m_lineShown = false;
    }
}

} // namespace qb::cli

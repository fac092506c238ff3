// Build events as JSON Lines.
#include "cli/JsonBuildView.h"

#include "cli/CliCommon.h"
#include "package/build/BuildTexts.h"
#include "platform/Console.h"

namespace qb::cli {

// Unlike Progress, this takes no lock and keeps no state; each status becomes one event.
void JsonBuildView::SetStatus(const std::string& text)
{
    PrintJson(CJsonObject().Add("event", "status").Add("text", text));
}

void JsonBuildView::Progress(std::uint64_t bytesDone, std::uint64_t bytesTotal, std::uint64_t filesDone,
                             std::uint64_t filesTotal)
{
    // The mutex makes the comparison with the last shown values and their update one step.
    std::lock_guard lock(m_mutex);
    // A total of zero gives 0 instead of dividing by zero. For example, 250 of 1000 bytes gives
    // 25; at 259 bytes it is still 25, so no new event is printed unless a file was finished.
    const std::uint64_t percent = bytesTotal == 0 ? 0 : bytesDone * 100 / bytesTotal;
    if (m_progressShown && filesDone == m_lastFiles && percent == m_lastPercent)
        return;
    m_progressShown = true;
    m_lastFiles = filesDone;
    m_lastPercent = percent;
    PrintJson(CJsonObject()
                  .Add("event", "progress")
                  .Add("bytes_done", bytesDone)
                  .Add("bytes_total", bytesTotal)
                  .Add("files_done", filesDone)
                  .Add("files_total", filesTotal));
}

void JsonBuildView::Note(const std::string& text)
{
    std::string file;
    std::string key = FindBuildTextKey(text, &file);
    PrintJsonMessage("note", key, text, file);
}

// Whatever the build creates is removed by a second interrupt too.
void JsonBuildView::OutputCreated(const std::string& path)
{
    AddInterruptCleanupPath(path);
}

MessageAnswer JsonBuildView::Show(const MessageRequest& request)
{
    std::string file;
    std::string key = FindBuildTextKey(request.text, &file);
    const char* severity = request.icon == MessageIcon::Warning ? "warning" : "error";
    PrintJsonMessage(severity, key, request.text, file);
    // The build is never asked to wait for an answer: the request's default answer is returned. A
    // warning icon is reported as a warning, and every other icon as an error.
    return request.defaultAnswer;
}

} // namespace qb::cli

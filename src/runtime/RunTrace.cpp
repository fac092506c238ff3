// The trace file of /LOG.
#include "runtime/RunTrace.h"

#include "platform/Path.h"
#include "runtime/PaddedNumber.h"

namespace qb {

CRunTrace::~CRunTrace()
{
    CloseNativeFile(m_file);
}

bool CRunTrace::Open(const std::string& path)
{
    // Any file opened before is closed first. The path is kept only on success, so GetPath() is
    // empty after a failure.
    CloseNativeFile(m_file);
    m_file = OpenNativeFile(path, FileOpenMode::Create);
    m_path = m_file == kInvalidFileHandle ? std::string() : path;
    return m_file != kInvalidFileHandle;
}

bool CRunTrace::OpenUnique(const std::string& folder, const std::string& date)
{
    CloseNativeFile(m_file);
    m_file = kInvalidFileHandle;
    m_path.clear();
    // Tries "#001" up to "#999" in turn. CreateNew skips any name where a file or link already
    // exists.
    for (int number = 1; number <= 999; ++number) {
        const std::string path =
            JoinPath(folder, "Setup Log " + date + " #" + PaddedNumber(number, 3) + ".txt");
        m_file = OpenNativeFile(path, FileOpenMode::CreateNew);
        if (m_file != kInvalidFileHandle) {
            m_path = path;
            return true;
        }
    }
    return false;
}

void CRunTrace::Write(const std::string& text)
{
    if (m_file == kInvalidFileHandle)
        return;
    std::string lines;
    std::size_t start = 0;
    // `<=` makes text ending in "\n" give a last empty line: "a\n" becomes "a\r\n\r\n", and empty
    // text becomes "\r\n".
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        lines.append(text, start, end - start);
        // Drops a CR that came just before the LF, so "a\r\nb" is not written with a doubled CR.
        if (!lines.empty() && lines.back() == '\r')
            lines.pop_back();
        lines += "\r\n";
        start = end + 1;
    }
    // All the lines of `text` go to the file in one write.
    WriteNativeFile(m_file, lines.data(), lines.size());
}

} // namespace qb

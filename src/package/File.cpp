// The build's file handle wrapper.
#include "package/File.h"

#include "package/PackageLayout.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"

namespace qb {
namespace {

// Size of the stack buffer that CopyTo reads into and writes from on each round.
constexpr std::uint64_t kCopyToBlockSize = 2048;

} // namespace

std::string CFile::FormatLocalTime(std::int64_t seconds)
{
    CalendarTime time;
    // When the conversion fails, the text is the fixed unknown time instead of a date.
    if (!ToLocalCalendarTime(seconds, time))
        return kUnknownTimeText;
    // Numbers are not padded, so a time of 9:05:07 comes out as "9:5:7".
    return std::to_string(time.year) + "-" + std::to_string(time.month) + "-" + std::to_string(time.day) +
           " " + std::to_string(time.hour) + ":" + std::to_string(time.minute) + ":" +
           std::to_string(time.second);
}

bool CFile::Open(const std::string& path, int mode)
{
    Close();
    // Any mode value other than kCreate or kUpdate, unknown values included, opens the file for
    // reading.
    FileOpenMode openMode = mode == kCreate   ? FileOpenMode::Create
                            : mode == kUpdate ? FileOpenMode::Update
                                              : FileOpenMode::Read;
    NativeFileHandle handle = OpenNativeFile(path, openMode);
    // The previous file is already closed by now, so a failed Open leaves the object closed, with
    // only the error and the current-time text set.
    if (handle == kInvalidFileHandle) {
        m_error = path + ": " + LastSystemError();
        m_timeText = FormatLocalTime(CurrentTimeSeconds());
        return false;
    }
    m_open = true;
    m_handle = handle;
    m_path = path;
    std::int64_t size = GetNativeFileSize(handle);
    // A size that cannot be measured (negative) is kept as 0.
    m_size = size < 0 ? 0 : static_cast<std::uint64_t>(size);
    std::int64_t seconds = 0;
    m_timeText = GetNativeFileWriteTime(handle, seconds) ? FormatLocalTime(seconds) : kUnknownTimeText;
    m_error.clear();
    return true;
}

void CFile::Close()
{
    // The result of the close is dropped here; callers that need it use CloseChecked.
    CloseChecked();
}

bool CFile::CloseChecked()
{
    bool ok = true;
    // Every field is reset whether or not the close succeeded, so a handle is never closed a
    // second time.
    if (m_open)
        ok = CloseNativeFileChecked(m_handle);
    m_open = false;
    m_handle = kInvalidFileHandle;
    m_timeText.clear();
    m_size = 0;
    m_path.clear();
    return ok;
}

std::uint64_t CFile::GetSize()
{
    if (!m_open)
        return 0;
    std::int64_t size = GetNativeFileSize(m_handle);
    return size < 0 ? 0 : static_cast<std::uint64_t>(size);
}

bool CFile::Write(const void* bytes, std::uint64_t count, std::uint64_t* written)
{
    if (written)
        *written = 0;
    if (!m_open)
        return false;
    // On failure `written` stays 0; a partial count is never reported.
    if (!WriteNativeFile(m_handle, bytes, count)) {
        m_error = m_path + ": " + LastSystemError();
        return false;
    }
    if (written)
        *written = count;
    return true;
}

std::int64_t CFile::Read(void* bytes, std::uint64_t count)
{
    if (!m_open)
        return -1;
    // A read error here does not update LastError.
    return ReadNativeFile(m_handle, bytes, count);
}

bool CFile::ReadExactly(void* bytes, std::uint64_t count)
{
    auto* at = static_cast<std::uint8_t*>(bytes);
    std::uint64_t done = 0;
    while (done < count) {
        const std::int64_t n = Read(at + done, count - done);
        // Both end of file (0) and an error (-1) stop the loop, leaving the bytes read so far in
        // place.
        if (n <= 0)
            return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool CFile::CopyTo(NativeFileHandle target)
{
    if (!m_open)
        return false;
    char buffer[kCopyToBlockSize];
    for (;;) {
        std::int64_t n = ReadNativeFile(m_handle, buffer, sizeof buffer);
        // Read errors name this file's path, write errors name the target, so LastError tells
        // which side failed.
        if (n < 0) {
            m_error = m_path + ": " + LastSystemError();
            return false;
        }
        if (n == 0)
            return true;
        if (!WriteNativeFile(target, buffer, static_cast<std::uint64_t>(n))) {
            m_error = "the target: " + LastSystemError();
            return false;
        }
    }
}

std::string CFile::GetTimeText() const
{
    // When closed, the fixed unknown text is given even though Close has already cleared
    // m_timeText.
    return m_open ? m_timeText : std::string(kUnknownTimeText);
}

} // namespace qb

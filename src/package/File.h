// CFile: the file handle of the build, with its size and last-write time text.
#pragma once

#include "platform/NativeFile.h"

#include <cstdint>
#include <string>

namespace qb {

class CFile
{
public:
    // Modes of Open: read (must exist, from the start), create (created or emptied),
    // update (must exist, read and write, at the end).
    enum Mode
    {
        kRead = 0,
        kCreate = 1,
        kUpdate = 2,
    };

    CFile() = default;
    ~CFile() { Close(); }
    CFile(const CFile&) = delete;
    CFile& operator=(const CFile&) = delete;

    // Closes an open file first. Gives false when the file cannot be opened; the time text is
    // then the current local time and LastError() says why.
    bool Open(const std::string& path, int mode);
    // Closes the handle and resets every field; nothing happens when closed.
    void Close();
    // Closes like Close but reports whether the system accepted the close (pending writes); false on error.
    bool CloseChecked();

    bool IsOpen() const { return m_open; }
    NativeFileHandle GetHandle() const { return m_handle; }
    const std::string& GetPath() const { return m_path; }
    // Measures the size again; 0 when closed or when it cannot be read.
    std::uint64_t GetSize();
    // The size measured when the file was opened.
    std::uint64_t GetOpenSize() const { return m_size; }
    // Writes all bytes; false without a handle or on any write error (a full disk included).
    bool Write(const void* bytes, std::uint64_t count, std::uint64_t* written = nullptr);
    // Reads up to `count` bytes; the count read (0 at the end), or -1 on error or without a handle.
    std::int64_t Read(void* bytes, std::uint64_t count);
    // Reads exactly `count` bytes, as many calls of Read as it takes; false on an error or when
    // the file ends first (the bytes read so far are then in `bytes`).
    bool ReadExactly(void* bytes, std::uint64_t count);
    // Copies the rest of this file, from its current position, to `target` in 2048-byte
    // blocks; false on a read or write error.
    bool CopyTo(NativeFileHandle target);
    // The last-write time as local "y-m-d h:m:s" with unpadded numbers; "2001-11-11 11:11:11"
    // without a handle.
    std::string GetTimeText() const;
    // "path: reason" of the last failed Open, Write or CopyTo.
    const std::string& LastError() const { return m_error; }

    // "y-m-d h:m:s", unpadded, of a time (seconds since 1970) in local time; the fixed unknown
    // time text when it cannot be converted.
    static std::string FormatLocalTime(std::int64_t seconds);

private:
    bool m_open = false;
    NativeFileHandle m_handle = kInvalidFileHandle;
    std::string m_timeText;
    std::uint64_t m_size = 0;
    std::string m_path;
    std::string m_error;
};

} // namespace qb

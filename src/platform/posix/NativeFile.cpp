// POSIX file handles.
#include "platform/NativeFile.h"
#include "platform/FileHandleCalls.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace qb {

// Each mode sets its own flags, its mode for a new file and its starting position. A failed open
// returns its -1 as is.
NativeFileHandle OpenNativeFile(const std::string& path, FileOpenMode mode)
{
    int fd = -1;
    switch (mode) {
    case FileOpenMode::Read:
        // Opening a FIFO or a device may wait for ever: the open never blocks, and only a
        // regular file is kept (below), which reads the same without the flag.
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd >= 0) {
            struct stat st
            {
            };
            const int flags = ::fcntl(fd, F_GETFL);
            if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || flags < 0 ||
                ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
                // When fstat failed, st is still zeroed, so the result is EINVAL; a folder gives
                // EISDIR. Either value is left in errno after the close.
                const int kept = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
                ::close(fd);
                errno = kept;
                return kInvalidFileHandle;
            }
        }
        break;
    case FileOpenMode::Create:
        // Create truncates an existing file to zero length. The mode 0644 applies only to a new
        // file, reduced by the umask.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        break;
    case FileOpenMode::CreateNew:
        // CreateNew fails if anything, a link included, already exists at the path. A new file is
        // readable by its owner only.
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        break;
    case FileOpenMode::Update:
        fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        // Update starts at the end, so writes go after the existing content. A failed seek closes
        // the file and reports failure.
        if (fd >= 0 && ::lseek(fd, 0, SEEK_END) < 0) {
            ::close(fd);
            fd = -1;
        }
        break;
    }
    if (fd >= 0) {
        struct stat st
        {
        };
        // This check keeps a folder from being handed back in any mode.
        if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
            ::close(fd);
            return kInvalidFileHandle;
        }
    }
    return fd;
}

void CloseNativeFile(NativeFileHandle handle)
{
    if (handle >= 0)
        ::close(handle);
}

std::int64_t ReadNativeFile(NativeFileHandle handle, void* buffer, std::uint64_t size)
{
    for (;;) {
        // May return fewer bytes than asked for. 0 means end of file, and only an interruption by
        // a signal is retried.
        ssize_t n = ::read(handle, buffer, size);
        if (n >= 0)
            return n;
        if (errno != EINTR)
            return -1;
    }
}

bool WriteNativeFile(NativeFileHandle handle, const void* buffer, std::uint64_t size)
{
    const char* bytes = static_cast<const char*>(buffer);
    std::uint64_t done = 0;
    while (done < size) {
        ssize_t n = ::write(handle, bytes + done, size - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write that moves no bytes ends the loop as a failure instead of retrying for ever.
        if (n == 0)
            return false;
        done += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool SeekNativeFile(NativeFileHandle handle, std::uint64_t position)
{
    return ::lseek(handle, static_cast<off_t>(position), SEEK_SET) >= 0;
}

bool SeekNativeFileToEnd(NativeFileHandle handle)
{
    return ::lseek(handle, 0, SEEK_END) >= 0;
}

std::int64_t GetNativeFileSize(NativeFileHandle handle)
{
    struct stat st
    {
    };
    if (::fstat(handle, &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

bool GetNativeFileWriteTime(NativeFileHandle handle, std::int64_t& seconds)
{
    struct stat st
    {
    };
    if (::fstat(handle, &st) != 0)
        return false;
    seconds = static_cast<std::int64_t>(st.st_mtime);
    return true;
}

bool SetNativeFileTimeAndMarks(NativeFileHandle handle, std::int64_t seconds, bool /*hidden*/, bool readOnly)
{
    timespec times[2];
    // Access and modification time both get the given seconds, with no fraction.
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = 0;
    times[1] = times[0];
    if (::futimens(handle, times) != 0)
        return false;
    struct stat st
    {
    };
    // Clears the write bits and keeps the rest, so 0644 becomes 0444. Without readOnly the mode is
    // left as it is, and hidden has no effect here.
    return !readOnly || (::fstat(handle, &st) == 0 && ::fchmod(handle, st.st_mode & 07555) == 0);
}

} // namespace qb

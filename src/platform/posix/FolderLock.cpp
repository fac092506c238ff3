// Folder locks with flock on the folder itself, so that no lock file is left in the folder; a
// lock dies with its holder, also when that is killed.
#include "platform/FolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qb {

FolderLockResult CFolderLock::Lock(const std::string& folder, std::string* error)
{
    Unlock();
    const int handle = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (handle < 0) {
        if (error)
            *error = std::strerror(errno);
        return FolderLockResult::Failed;
    }
    int result = 0;
    while ((result = ::flock(handle, LOCK_EX | LOCK_NB)) != 0 && errno == EINTR) {
    }
    if (result == 0) {
        m_handle = handle;
        return FolderLockResult::Locked;
    }
    const int reason = errno;
    ::close(handle);
    if (reason == EWOULDBLOCK)
        return FolderLockResult::Busy;
    if (error)
        *error = std::strerror(reason);
    return FolderLockResult::Unsupported;
}

void CFolderLock::Unlock()
{
    if (m_handle >= 0)
        ::close(m_handle);
    m_handle = -1;
}

} // namespace qb

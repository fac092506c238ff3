// The single-instance lock as an flock() on a file in the runtime folder; the system drops it
// when the process ends, so a crashed instance never blocks the next start.
#include "platform/SingleInstance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace qb {

SingleInstanceLock::~SingleInstanceLock()
{
    Release();
}

std::string SingleInstanceLock::LockFolder()
{
    if (const char* folder = std::getenv(kRuntimeFolderVariable); folder && *folder)
        return folder;
    if (const char* temp = std::getenv("TMPDIR"); temp && *temp)
        return temp;
    return "/tmp";
}

std::string SingleInstanceLock::PrivateFolder(std::string_view name)
{
    std::string folder = LockFolder();
    if (folder.back() != '/')
        folder += '/';
    folder += std::string(name) + "-" + std::to_string(getuid());
    if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        return {};
    // In a shared temporary folder anyone could have made the name first: only a real folder
    // of ours that nobody else may enter will do.
    struct stat st
    {
    };
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
        (st.st_mode & 077) != 0)
        return {};
    return folder;
}

SingleInstanceLock::Result SingleInstanceLock::Acquire(std::string_view name)
{
    Release();
    std::string folder = LockFolder();
    if (folder.back() != '/')
        folder += '/';
    // A shared temporary folder holds the locks of every user: the user ID keeps them apart.
    m_path = folder + std::string(name) + "-" + std::to_string(getuid()) + ".lock";
    int handle = open(m_path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (handle < 0)
        return Result::Unavailable;
    while (flock(handle, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        int reason = errno;
        close(handle);
        return reason == EWOULDBLOCK ? Result::AlreadyRunning : Result::Unavailable;
    }
    m_handle = handle;
    return Result::Acquired;
}

void SingleInstanceLock::Release()
{
    if (m_handle < 0)
        return;
    flock(m_handle, LOCK_UN);
    close(m_handle);
    m_handle = -1;
}

} // namespace qb

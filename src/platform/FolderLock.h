// An exclusive lock on a folder between builds, in this process and in others: one build at a
// time writes into an output folder.
#pragma once

#include <string>

namespace qb {

enum class FolderLockResult
{
    Locked,      // this object holds the lock
    Busy,        // another holder has it
    Unsupported, // the file system has no such locks; the folder is not locked
    Failed,      // the folder cannot be opened
};

class CFolderLock
{
public:
    CFolderLock() = default;
    ~CFolderLock() { Unlock(); }
    CFolderLock(const CFolderLock&) = delete;
    CFolderLock& operator=(const CFolderLock&) = delete;

    // Takes the lock on `folder` without waiting. The lock ends with Unlock, the object or the
    // process, never with a program the process starts. `error` receives the system's reason
    // for Failed and Unsupported.
    FolderLockResult Lock(const std::string& folder, std::string* error = nullptr);
    void Unlock();
    bool IsLocked() const { return m_handle >= 0; }

private:
    int m_handle = -1;
};

} // namespace qb

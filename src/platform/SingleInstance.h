// Keeps a second copy of the program from running: an exclusive lock on a file named after the program.
#pragma once

#include <string>
#include <string_view>

namespace qb {

// Environment variable naming the folder of the lock file instead of the user's runtime folder.
inline constexpr const char* kRuntimeFolderVariable = "XDG_RUNTIME_DIR";

class SingleInstanceLock
{
public:
    enum class Result
    {
        Acquired,       // this process is the only instance
        AlreadyRunning, // another process holds the lock
        Unavailable,    // the lock file cannot be made; no lock is held
    };

    SingleInstanceLock() = default;
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // Takes the lock named `name` in LockFolder(); the lock ends with the process at the latest.
    Result Acquire(std::string_view name);
    // Gives the lock up; nothing when none is held.
    void Release();
    bool IsHeld() const { return m_handle >= 0; }
    // The lock file of the last Acquire; empty before.
    const std::string& LockPath() const { return m_path; }

    // $XDG_RUNTIME_DIR when it is set, else the system's temporary folder.
    static std::string LockFolder();

    // The folder `name` + "-" + user ID in LockFolder(), made when missing, that only this user
    // can enter: the running instance listens there for the files of later starts. Empty when it
    // cannot be made or is not such a folder (a link, another owner, open to others).
    static std::string PrivateFolder(std::string_view name);

private:
    int m_handle = -1;
    std::string m_path;
};

} // namespace qb

// Files and folders reached through an open folder descriptor: openat, mkdirat, unlinkat.
#include "platform/FolderAccess.h"

#include "platform/FileSystem.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace qb {
namespace {

// Sets message only when the caller asked for one, and yields the invalid folder handle so that
// folder functions can return it as is.
FolderHandle Fail(std::string* error, const std::string& message)
{
    if (error)
        *error = message;
    return kInvalidFolderHandle;
}

// Accepts only a single entry name, so each *at call stays inside the given folder: "a.txt"
// passes, while "", ".", "..", "sub/a" and "../a" fail.
bool IsPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

FolderHandle OpenFolderHandle(const std::string& path, std::string* error)
{
    int fd = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return Fail(error, "cannot open the folder " + path + ": " + LastSystemError());
    return fd;
}

void CloseFolderHandle(FolderHandle folder)
{
    if (folder >= 0)
        close(folder);
}

EntryKind GetEntryKind(FolderHandle folder, const std::string& name)
{
    struct stat info;
    // A bad name and any fstatat failure both count as Missing. With AT_SYMLINK_NOFOLLOW a link is
    // reported as Other, never as the kind of its target.
    if (!IsPlainName(name) || fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0)
        return EntryKind::Missing;
    if (S_ISREG(info.st_mode))
        return EntryKind::Regular;
    if (S_ISDIR(info.st_mode))
        return EntryKind::Folder;
    return EntryKind::Other;
}

FolderHandle OpenChildFolder(FolderHandle folder, const std::string& name, std::string* error)
{
    if (!IsPlainName(name))
        return Fail(error, "\"" + name + "\" is not a folder name");
    // An existing entry is accepted here; the open below decides whether it is a real folder.
    if (mkdirat(folder, name.c_str(), 0777) != 0 && errno != EEXIST)
        return Fail(error, "cannot make the folder " + name + ": " + LastSystemError());
    // O_NOFOLLOW makes a link in the name's place fail with ELOOP, and O_DIRECTORY makes a file
    // fail with ENOTDIR.
    int fd = openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ELOOP || errno == ENOTDIR)
            return Fail(error, name + " is not a folder (a link or a file is in its place)");
        return Fail(error, "cannot open the folder " + name + ": " + LastSystemError());
    }
    return fd;
}

NativeFileHandle CreateFileInFolder(FolderHandle folder, const std::string& name, std::string* error)
{
    if (!IsPlainName(name)) {
        Fail(error, "\"" + name + "\" is not a file name");
        return kInvalidFileHandle;
    }
    // A folder in the name's place makes unlinkat fail and ends the call; a missing entry is fine.
    if (unlinkat(folder, name.c_str(), 0) != 0 && errno != ENOENT) {
        Fail(error, "cannot replace " + name + ": " + LastSystemError());
        return kInvalidFileHandle;
    }
    // O_EXCL with O_NOFOLLOW refuses anything, a link included, that took the name after the
    // unlink.
    int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0) {
        Fail(error, "cannot create " + name + ": " + LastSystemError());
        return kInvalidFileHandle;
    }
    return fd;
}

bool RemoveFileInFolder(FolderHandle folder, const std::string& name)
{
    return IsPlainName(name) && (unlinkat(folder, name.c_str(), 0) == 0 || errno == ENOENT);
}

std::size_t GetMaxNameBytes(FolderHandle folder)
{
    const long limit = fpathconf(folder, _PC_NAME_MAX);
    // fpathconf gives -1 on failure or when no limit is known, and then the fixed default applies.
    return limit > 0 ? static_cast<std::size_t>(limit) : kDefaultMaxNameBytes;
}

bool GetFreeSpace(const std::string& path, std::uint64_t& bytes)
{
    struct statvfs info;
    if (statvfs(path.c_str(), &info) != 0)
        return false;
    // Counts the blocks free to unprivileged users, in fragment-size units: 1000 blocks of 4096
    // bytes give 4096000.
    bytes = static_cast<std::uint64_t>(info.f_bavail) * static_cast<std::uint64_t>(info.f_frsize);
    return true;
}

} // namespace qb

// POSIX folder scans, file kinds, copies and times.
#include "platform/FileSystem.h"
#include "platform/FileHandleCalls.h"

#include "platform/FileFailure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace qb {
namespace {

// 64 KiB buffer for CopyFileTo.
constexpr size_t kCopyBlockSize = 1 << 16;

void SetError(std::string* error, FileFailure failure, const std::string& path, int code)
{
    if (error)
        *error = WordFileFailure(failure, path, code ? std::strerror(code) : std::string());
}

} // namespace

// stat follows links, so a broken link reports Missing. Devices, pipes and sockets report Other.
FileKind GetFileKind(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return FileKind::Missing;
    if (S_ISREG(st.st_mode))
        return FileKind::Regular;
    if (S_ISDIR(st.st_mode))
        return FileKind::Folder;
    return FileKind::Other;
}

// lstat inspects the path itself, not what it leads to.
bool IsSymbolicLink(const std::string& path)
{
    struct stat st
    {
    };
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

bool ListFolder(const std::string& folder, std::vector<std::string>& names, std::string* error)
{
    names.clear();
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) {
        SetError(error, FileFailure::ReadFolder, folder, errno);
        return false;
    }
    for (;;) {
        // readdir returns null both at the end and on an error. Clearing errno first is the only
        // way to tell the two apart.
        errno = 0;
        dirent* entry = ::readdir(dir);
        if (!entry) {
            int code = errno;
            ::closedir(dir);
            if (code != 0) {
                SetError(error, FileFailure::ReadFolder, folder, code);
                return false;
            }
            break;
        }
        std::string name = entry->d_name;
        if (name != "." && name != "..")
            names.push_back(std::move(name));
    }
    // std::string compares as unsigned bytes (char_traits<char>::lt), which is the order we want.
    std::sort(names.begin(), names.end());
    return true;
}

// hidden comes from the name alone (a leading dot). readOnly comes only from the owner write bit:
// mode 0444 gives true, 0644 gives false.
bool GetFileMarks(const std::string& path, bool& hidden, bool& readOnly)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    size_t slash = path.find_last_of('/');
    std::string_view name =
        slash == std::string::npos ? std::string_view(path) : std::string_view(path).substr(slash + 1);
    hidden = !name.empty() && name.front() == '.';
    readOnly = (st.st_mode & S_IWUSR) == 0;
    return true;
}

bool IsReadableByOthers(const std::string& path)
{
    struct stat st
    {
    };
    // True when the group or other read bit is set.
    return ::stat(path.c_str(), &st) == 0 && (st.st_mode & (S_IRGRP | S_IROTH)) != 0;
}

bool GetFileIdentity(const std::string& path, FileIdentity& identity)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    identity.device = static_cast<std::uint64_t>(st.st_dev);
    identity.inode = static_cast<std::uint64_t>(st.st_ino);
    return true;
}

bool GetFileTimeAndSize(const std::string& path, std::int64_t& seconds, std::uint64_t& size)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    seconds = static_cast<std::int64_t>(st.st_mtime);
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

bool GetFileStamp(const std::string& path, FileStamp& stamp)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    stamp.identity.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.identity.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::uint64_t>(st.st_size);
    // Unlike GetFileTimeAndSize, this keeps the nanoseconds of the modification time.
    stamp.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    stamp.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return true;
}

bool GetFileSystemId(const std::string& path, std::uint64_t& id)
{
    struct statvfs vfs
    {
    };
    if (::statvfs(path.c_str(), &vfs) != 0)
        return false;
    id = static_cast<std::uint64_t>(vfs.f_fsid);
    return true;
}

bool CopyFileTo(const std::string& source, const std::string& target, std::string* error)
{
    int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetError(error, FileFailure::Open, source, errno);
        return false;
    }
    struct stat sourceStat
    {
    };
    if (::fstat(in, &sourceStat) != 0 || !S_ISREG(sourceStat.st_mode)) {
        ::close(in);
        SetError(error, FileFailure::NotRegular, source, 0);
        return false;
    }
    struct stat targetStat
    {
    };
    // The target is stat'ed through links. Without this check, a link to the source or the source
    // itself would be truncated by O_TRUNC before it is read.
    if (::stat(target.c_str(), &targetStat) == 0 && targetStat.st_dev == sourceStat.st_dev &&
        targetStat.st_ino == sourceStat.st_ino) {
        ::close(in);
        SetError(error, FileFailure::CopyOntoItself, source, 0);
        return false;
    }
    // A new target gets 0644 before the umask; an existing target keeps its own mode.
    int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (out < 0) {
        int code = errno;
        ::close(in);
        SetError(error, FileFailure::Create, target, code);
        return false;
    }
    std::vector<char> buffer(kCopyBlockSize);
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            SetError(error, FileFailure::Read, source, errno);
            ok = false;
            break;
        }
        if (n == 0)
            break;
        if (!WriteNativeFile(out, buffer.data(), static_cast<std::uint64_t>(n))) {
            SetError(error, FileFailure::Write, target, errno);
            ok = false;
            break;
        }
    }
    ::close(in);
    if (::close(out) != 0 && ok) {
        SetError(error, FileFailure::Write, target, errno);
        ok = false;
    }
    // On any failure after opening, the target path is unlinked, whether or not it existed before
    // the call.
    if (!ok)
        ::unlink(target.c_str());
    return ok;
}

bool RenameFile(const std::string& source, const std::string& target)
{
    // rename() would replace an existing target; refuse it instead.
    struct stat st
    {
    };
    // lstat means even a dangling link at the target counts as taken. errno EEXIST lets callers
    // recognise this case.
    if (::lstat(target.c_str(), &st) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool RenameFileUnflushed(const std::string& source, const std::string& target)
{
    // On this platform it behaves exactly like RenameFile.
    return RenameFile(source, target);
}

bool ReplaceFileWith(const std::string& source, const std::string& target)
{
    // Unlike RenameFile, this replaces an existing target.
    return ::rename(source.c_str(), target.c_str()) == 0;
}

bool SetFileMarks(const std::string& path, bool /*hidden*/, bool readOnly)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    mode_t mode = st.st_mode & 07777;
    // Setting readOnly clears all three write bits; clearing it adds only the owner's. 0664
    // becomes 0444, and 0444 becomes 0644. hidden is ignored because here a hidden file is a
    // matter of its name.
    mode = readOnly ? (mode & ~static_cast<mode_t>(0222)) : (mode | S_IWUSR);
    return ::chmod(path.c_str(), mode) == 0;
}

bool RemoveEmptyFolder(const std::string& path)
{
    return ::rmdir(path.c_str()) == 0;
}

bool RemoveFile(const std::string& path)
{
    // A file that is already missing counts as removed.
    return ::unlink(path.c_str()) == 0 || errno == ENOENT;
}

bool CreateFolder(const std::string& path)
{
    if (::mkdir(path.c_str(), 0755) == 0)
        return true;
    // An existing folder counts as success; an existing file of any other kind fails.
    return GetFileKind(path) == FileKind::Folder;
}

bool CreateFolders(const std::string& path, std::string* error)
{
    // Parents are created first, recursively. For "/x/y/z" with /x present, it makes /x/y and then
    // /x/y/z. slash > 0 stops the recursion at the root.
    if (path.empty() || GetFileKind(path) == FileKind::Folder)
        return true;
    size_t slash = path.find_last_of('/');
    if (slash != std::string::npos && slash > 0) {
        std::string parent = path.substr(0, slash);
        if (!CreateFolders(parent, error))
            return false;
    }
    // A folder created meanwhile by another process still counts as success.
    if (::mkdir(path.c_str(), 0755) == 0 || GetFileKind(path) == FileKind::Folder)
        return true;
    SetError(error, FileFailure::CreateFolder, path, errno);
    return false;
}

bool SetFileTimes(const std::string& path, std::int64_t seconds, std::uint32_t nanoseconds)
{
    timespec times[2];
    times[0].tv_sec = static_cast<time_t>(seconds);
    times[0].tv_nsec = static_cast<long>(nanoseconds);
    // The access time and the modification time are set to the same value.
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

bool CloseNativeFileChecked(NativeFileHandle handle)
{
    // A negative handle returns false without calling close.
    return handle >= 0 && ::close(handle) == 0;
}

std::int64_t GetNativeFilePosition(NativeFileHandle handle)
{
    off_t position = ::lseek(handle, 0, SEEK_CUR);
    // Gives -1 when the handle cannot seek, such as a pipe.
    return position < 0 ? -1 : static_cast<std::int64_t>(position);
}

bool IsAbsolutePath(std::string_view path)
{
    return !path.empty() && path.front() == '/';
}

std::string GetCurrentFolder()
{
    char buffer[PATH_MAX + 1];
    // Returns empty when getcwd fails, for example if the path is longer than the buffer.
    if (!::getcwd(buffer, sizeof buffer))
        return {};
    return buffer;
}

std::string LastSystemError()
{
    // Reads errno at once, so it must run before any other call can change errno.
    return std::strerror(errno);
}

} // namespace qb

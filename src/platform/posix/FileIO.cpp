// POSIX file reading and atomic writing.
#include "platform/FileIO.h"

#include "platform/FileFailure.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <ctime>
#include <utility>

namespace qb {
namespace {

void SetError(std::string* error, FileFailure failure, const std::string& path, int code)
{
    if (error)
        *error = WordFileFailure(failure, path, code ? std::strerror(code) : std::string());
}

} // namespace

bool ReadWholeFile(const std::string& path, std::string& bytes, std::uint64_t maxSize, std::string* error)
{
    bytes.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        SetError(error, FileFailure::Open, path, errno);
        return false;
    }
    struct stat st
    {
    };
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        SetError(error, FileFailure::NotRegular, path, EISDIR);
        return false;
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            int code = errno;
            ::close(fd);
            SetError(error, FileFailure::Read, path, code);
            return false;
        }
        if (n == 0)
            break;
        if (bytes.size() + static_cast<size_t>(n) > maxSize) {
            ::close(fd);
            SetError(error, FileFailure::TooLarge, path, 0);
            return false;
        }
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return true;
}

namespace {

// Temporary files of a save: "." + kTempPrefix + kTempRandomLength letters or digits, short
// whatever the length of the file name being saved.
constexpr std::string_view kTempPrefix = ".~qb";
constexpr size_t kTempRandomLength = 8;
// A temporary file this old whose writer holds no lock on it was left by a killed program.
constexpr time_t kStaleTempAge = 10 * 60;
constexpr int kMaxLinkDepth = 40;

std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links in the last part of `path` to the file they lead to (which may not
// exist yet). False, with `error` set, on a loop or an unreadable link.
bool ResolveLinks(const std::string& path, std::string& target, std::string* error)
{
    target = path;
    for (int depth = 0; depth < kMaxLinkDepth; ++depth) {
        struct stat st
        {
        };
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return true;
        char buffer[PATH_MAX];
        ssize_t n = ::readlink(target.c_str(), buffer, sizeof buffer);
        if (n < 0 || static_cast<size_t>(n) >= sizeof buffer) {
            SetError(error, FileFailure::ReadLink, target, n < 0 ? errno : ENAMETOOLONG);
            return false;
        }
        std::string link(buffer, static_cast<size_t>(n));
        if (link.empty() || link[0] != '/') {
            std::string folder = FolderOf(target);
            folder += '/';
            link.insert(0, folder);
        }
        target = std::move(link);
    }
    SetError(error, FileFailure::LinkLoop, path, ELOOP);
    return false;
}

bool IsOurTempName(std::string_view name)
{
    if (name.size() != kTempPrefix.size() + kTempRandomLength ||
        name.substr(0, kTempPrefix.size()) != kTempPrefix)
        return false;
    for (char c : name.substr(kTempPrefix.size()))
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')))
            return false;
    return true;
}

std::string RandomTempName()
{
    static constexpr char kAlphabet[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char random[kTempRandomLength] = {};
    if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) {
        // Without the kernel's generator the name is still unlikely to be taken; O_EXCL decides.
        auto seed = static_cast<unsigned>(::getpid()) ^ static_cast<unsigned>(::time(nullptr));
        for (unsigned char& b : random)
            b = static_cast<unsigned char>(seed = seed * 1103515245u + 12345u);
    }
    std::string name(kTempPrefix);
    for (unsigned char b : random)
        name += kAlphabet[b % (sizeof kAlphabet - 1)];
    return name;
}

bool WriteAll(int fd, std::string_view bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

// Only files older than kStaleTempAge: a save that has just created its file may not hold
// its lock yet.
void RemoveStaleTempFilesBeside(const std::string& path)
{
    const std::string folder = FolderOf(path);
    DIR* dir = ::opendir(folder.c_str());
    if (!dir)
        return;
    time_t now = ::time(nullptr);
    while (dirent* entry = ::readdir(dir)) {
        if (!IsOurTempName(entry->d_name))
            continue;
        std::string name = folder + "/" + entry->d_name;
        int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat st
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime > kStaleTempAge && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(name.c_str(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino)
            ::unlink(name.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

bool WriteFileAtomically(const std::string& path, std::string_view bytes, std::string* error)
{
    // A link is saved through: the new file replaces the file the link leads to.
    std::string target;
    if (!ResolveLinks(path, target, error))
        return false;
    struct stat old
    {
    };
    bool replacing = ::stat(target.c_str(), &old) == 0;
    if (replacing && !S_ISREG(old.st_mode)) {
        SetError(error, FileFailure::NotRegular, path, 0);
        return false;
    }
    std::string folder = FolderOf(target);
    RemoveStaleTempFilesBeside(target);

    // Exclusive creation under a fresh name: never opens an existing file or follows a link.
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        temp = folder + "/" + RandomTempName();
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0) {
        SetError(error, FileFailure::CreateTemp, folder, errno);
        return false;
    }
    // The lock tells the stale-file clean-up of another save that this file is in use.
    ::flock(fd, LOCK_EX | LOCK_NB);
    auto fail = [&](FileFailure failure, int code) {
        ::unlink(temp.c_str());
        ::close(fd);
        SetError(error, failure, path, code);
        return false;
    };
    if (!WriteAll(fd, bytes))
        return fail(FileFailure::Write, errno);
    // Keep the permissions and, where allowed, the owner of the file being replaced.
    if (replacing) {
        ::fchmod(fd, old.st_mode & 07777);
        // Fails unless we may give the file away; it then stays ours, with the old permissions.
        [[maybe_unused]] int owner = ::fchown(fd, old.st_uid, old.st_gid);
    }
    if (::fsync(fd) != 0)
        return fail(FileFailure::Write, errno);
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return fail(FileFailure::Replace, errno);
    if (::close(fd) != 0) {
        SetError(error, FileFailure::Write, path, errno);
        return false;
    }
    int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd >= 0) {
        ::fsync(folderFd);
        ::close(folderFd);
    }
    return true;
}

std::int64_t GetFileSize(const std::string& path)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return -1;
    return static_cast<std::int64_t>(st.st_size);
}

} // namespace qb

// FICLONE shares the blocks; without it copy_file_range copies inside the kernel, and read and
// write are the last resort (older kernels, file systems that refuse both).
#include "platform/FileClone.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace qb {
namespace {

// Bytes requested per copy_file_range call, and also the buffer size for the read/write fallback.
constexpr std::size_t kCopyBlock = 1 << 20;

bool SetError(std::string* error, const std::string& what, const std::string& path, int code)
{
    if (error)
        *error = what + " " + path + ": " + std::strerror(code);
    return false;
}

// Copies the rest of `in` to `out`; false with errno set on failure.
bool CopyBytes(int in, int out)
{
    // Starts with the in-kernel copy. The errors listed below switch to read/write for the rest of
    // the file. With null offsets both file positions advance, so the fallback resumes where the
    // kernel copy stopped.
    bool kernel = true;
    std::vector<char> buffer;
    for (;;) {
        if (kernel) {
            const ssize_t n = ::copy_file_range(in, nullptr, out, nullptr, kCopyBlock, 0);
            if (n > 0)
                continue;
            if (n == 0)
                return true;
            if (errno == EINTR)
                continue;
            // Any other error is a real failure, with errno left for the caller.
            if (errno != ENOSYS && errno != EXDEV && errno != EINVAL && errno != EOPNOTSUPP)
                return false;
            kernel = false;
            buffer.resize(kCopyBlock);
        }
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n == 0)
            return true;
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Loops over short writes. A zero-byte write is treated as a failure so the loop cannot
        // spin forever.
        for (ssize_t done = 0; done < n;) {
            const ssize_t written = ::write(out, buffer.data() + done, static_cast<std::size_t>(n - done));
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return false;
            done += written;
        }
    }
}

} // namespace

CloneResult CloneFile(const std::string& source, const std::string& target, std::string* error)
{
    const int in = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        SetError(error, "cannot open", source, errno);
        return CloneResult::Failed;
    }
    struct stat status
    {
    };
    if (::fstat(in, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(in);
        SetError(error, "cannot copy", source, EINVAL);
        return CloneResult::Failed;
    }
    // O_EXCL never overwrites an existing target. The new file takes the source's permission bits,
    // subject to the umask.
    const int out = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, status.st_mode & 07777);
    if (out < 0) {
        const int code = errno;
        ::close(in);
        SetError(error, "cannot make", target, code);
        return CloneResult::Failed;
    }
    CloneResult result = CloneResult::Copied;
#ifdef FICLONE
    // If the clone ioctl fails for any reason, result stays Copied and the byte copy below runs.
    if (::ioctl(out, FICLONE, in) == 0)
        result = CloneResult::Cloned;
#endif
    if (result == CloneResult::Copied && !CopyBytes(in, out)) {
        SetError(error, "cannot copy to", target, errno);
        result = CloneResult::Failed;
    }
    ::close(in);
    // A close error on the target is reported only when nothing failed earlier, so the first error
    // message is kept.
    if (::close(out) != 0 && result != CloneResult::Failed) {
        SetError(error, "cannot write", target, errno);
        result = CloneResult::Failed;
    }
    // Only a target created by this call reaches here, thanks to O_EXCL, so nothing the caller
    // already had is removed.
    if (result == CloneResult::Failed)
        ::unlink(target.c_str());
    return result;
}

} // namespace qb

// The program folder from /proc/self/exe.
#include "platform/ExecutableDir.h"

#include <unistd.h>

#include <climits>

namespace qb {

std::string GetExecutableDir()
{
    char buffer[PATH_MAX + 1];
    ssize_t n = readlink("/proc/self/exe", buffer, PATH_MAX);
    if (n <= 0)
        return {};
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // The trailing slash is kept: "/opt/qb/bin/quillbundle" yields "/opt/qb/bin/".
    return path.substr(0, slash + 1);
}

} // namespace qb

// POSIX private temporary folders.
#include "platform/TempFolder.h"

#include "platform/FileFailure.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qb {

std::string CreatePrivateTempFolder(std::string_view prefix, std::string* error)
{
    const char* base = std::getenv("TMPDIR");
    std::string pattern = base && *base ? base : "/tmp";
    while (pattern.size() > 1 && pattern.back() == '/')
        pattern.pop_back();
    pattern += '/';
    pattern += prefix;
    pattern += "XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    // mkdtemp makes the folder with mode 0700 and never reuses an existing name.
    if (::mkdtemp(name.data()) == nullptr) {
        if (error)
            *error = WordFileFailure(FileFailure::CreateFolder, pattern, std::strerror(errno));
        return {};
    }
    return std::string(name.data());
}

} // namespace qb

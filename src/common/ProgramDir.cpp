// Program folder lookup with a test override.
#include "common/ProgramDir.h"

#include "platform/ExecutableDir.h"
#include "platform/Path.h"

#include <cstdlib>

namespace qb {
namespace {

std::string& Override()
{
    static std::string folder;
    return folder;
}

std::string WithSeparator(std::string folder)
{
    if (!folder.empty() && folder.back() != kPathSeparator && folder.back() != '/')
        folder += kPathSeparator;
    return folder;
}

} // namespace

std::string GetProgramDir()
{
    if (!Override().empty())
        return Override();
    if (const char* forced = std::getenv(kProgramDirVariable); forced && *forced)
        return WithSeparator(forced);
    return GetExecutableDir();
}

void SetProgramDir(const std::string& folder)
{
    Override() = WithSeparator(folder);
}

} // namespace qb

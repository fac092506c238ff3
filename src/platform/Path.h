// Path spelling of the machine the core runs on.
#pragma once

#include <string>
#include <string_view>

namespace qb {

#ifdef _WIN32
inline constexpr char kPathSeparator = '\\';
// Every character that separates the parts of a path (for find_last_of).
inline constexpr const char* kPathSeparators = "\\/";
#else
inline constexpr char kPathSeparator = '/';
inline constexpr const char* kPathSeparators = "/";
#endif

// Joins a folder and a relative name with exactly one separator between them.
inline std::string JoinPath(std::string_view folder, std::string_view name)
{
    std::string result(folder);
    if (!result.empty() && result.back() != kPathSeparator && result.back() != '/')
        result += kPathSeparator;
    result += name;
    return result;
}

} // namespace qb

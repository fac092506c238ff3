// The install folder's rules.
#include "runtime/InstallFolder.h"

#include "common/NameCase.h"

namespace qb {
namespace {

bool IsSeparator(char c)
{
    return c == '\\' || c == '/';
}

std::string_view WithoutFinalSeparators(std::string_view path)
{
    while (!path.empty() && IsSeparator(path.back()))
        path.remove_suffix(1);
    return path;
}

// The last part of a path: after its last separator or a token's closing bracket.
std::string_view LastPart(std::string_view path)
{
    path = WithoutFinalSeparators(path);
    const std::size_t cut = path.find_last_of("\\/]");
    return cut == std::string_view::npos ? path : path.substr(cut + 1);
}

} // namespace

std::size_t PathRootLength(std::string_view path)
{
    if (path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1])) {
        // "\\server\share": the share is the root; "\\server" alone names no folder.
        const std::size_t server = path.find_first_of("\\/", 2);
        if (server == std::string_view::npos || server == 2)
            return 0;
        const std::size_t share = path.find_first_of("\\/", server + 1);
        const std::size_t end = share == std::string_view::npos ? path.size() : share;
        return end == server + 1 ? 0 : end;
    }
    if (path.size() >= 2 && path[1] == ':' && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z'))
        return path.size() >= 3 && IsSeparator(path[2]) ? 3 : 2;
    return !path.empty() && IsSeparator(path[0]) ? 1 : 0;
}

bool IsRootPath(std::string_view path)
{
    const std::size_t root = PathRootLength(path);
    if (root == 0)
        return false;
    for (std::size_t i = root; i < path.size(); ++i)
        if (!IsSeparator(path[i]))
            return false;
    return true;
}

std::string ParentFolderOf(std::string_view path)
{
    if (IsRootPath(path))
        return {};
    const std::size_t root = PathRootLength(path);
    if (root == 0 && path.size() >= 2 && IsSeparator(path[0]) && IsSeparator(path[1]))
        return {}; // "\\server": no folder at all
    path = WithoutFinalSeparators(path);
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos || (root == 0 && cut == 0))
        return {};
    // The parent of "C:\Demo" is "C:\", of "\\server\share\Demo" the share.
    return std::string(path.substr(0, cut < root ? root : cut));
}

std::string AppendDefaultFolderName(const std::string& chosen, const std::string& defaultFolder)
{
    const std::string_view name = LastPart(defaultFolder);
    if (chosen.empty() || name.empty() || EqualsNameNoCase(LastPart(chosen), name))
        return chosen;
    // The chosen folder's own separator: "\" on Windows, "/" for the native tests.
    const bool slash = chosen.find('/') != std::string::npos && chosen.find('\\') == std::string::npos;
    return std::string(WithoutFinalSeparators(chosen)) + (slash ? '/' : '\\') + std::string(name);
}

std::size_t WindowsPathLength(std::string_view path)
{
    std::size_t units = 0;
    for (unsigned char c : path) {
        if ((c & 0xC0) != 0x80)
            ++units; // a lead byte or an ASCII character
        if ((c & 0xF8) == 0xF0)
            ++units; // four bytes: a surrogate pair
    }
    return units;
}

} // namespace qb

// Rules for the install folder and the paths below it: roots, shares, the folder a browse
// proposes and the longest path Windows programs can use.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace qb {

// The longest path, in UTF-16 units, an install writes: MAX_PATH less its final null. Paths
// past it are refused before anything is written, since neither Explorer nor most programs
// can open them.
inline constexpr std::size_t kMaxInstallPathLength = 259;

// The length of the root of a full path: 3 for "C:\", 2 for "C:", the whole of "\\server\share"
// for a share, 1 for "/". 0 for a relative path or a share path without its share name
// ("\\server"). "/" and "\" are both separators.
std::size_t PathRootLength(std::string_view path);

// True for a path that is nothing but a root: "C:\", "C:", "\\server\share\", "/".
bool IsRootPath(std::string_view path);

// The parent folder of a path; empty at a root and for a path without a separator.
std::string ParentFolderOf(std::string_view path);

// The folder a browse for the install folder gives: `chosen` with the last part of the
// project's default folder `defaultFolder` appended ("D:\Tools" and "[Program Files]\Demo" give
// "D:\Tools\Demo"), as the user picks where the product goes, not its folder. `chosen` as it is
// when it ends with that part already or the default has no part of its own.
std::string AppendDefaultFolderName(const std::string& chosen, const std::string& defaultFolder);

// The length of a UTF-8 path in UTF-16 units, as Windows counts it.
std::size_t WindowsPathLength(std::string_view path);

} // namespace qb

// Copies that share the source's blocks where the file system can (a reflink on Btrfs or XFS),
// so that a large copy that is mostly only read costs neither time nor space until one side is
// written; elsewhere an ordinary copy. Either way the source can never change through the copy.
#pragma once

#include <string>

namespace qb {

enum class CloneResult
{
    Failed,
    Cloned, // the target shares the source's blocks, copied on write
    Copied, // the file system cannot share them: the bytes were copied
};

// Makes `target`, which must not exist, a copy of the regular file `source` with its permission
// bits. Gives Failed, with `error` set, when the source cannot be read or the target made or
// written; a partly written target is removed.
CloneResult CloneFile(const std::string& source, const std::string& target, std::string* error = nullptr);

} // namespace qb

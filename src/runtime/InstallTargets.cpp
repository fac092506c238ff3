// Resolving package targets to folders of the target computer.
#include "runtime/InstallTargets.h"

#include "package/WindowsNames.h"
#include "package/reader/PackageReader.h"
#include "platform/Path.h"
#include "project/SpecialFolders.h"

namespace qb {
namespace {

// Stores the message only when an error pointer is given, and always returns false.
bool SetError(std::string* error, std::string message)
{
    if (error)
        *error = std::move(message);
    return false;
}

} // namespace

bool IsDriveName(const std::string& part)
{
    // Accepts only two characters, an ASCII letter and a colon: "c:" yes; "1:" and "C:\" no.
    return part.size() == 2 && part[1] == ':' &&
           ((part[0] >= 'A' && part[0] <= 'Z') || (part[0] >= 'a' && part[0] <= 'z'));
}

void CInstallTargets::SetFolder(const std::string& token, std::string folder)
{
    // Replaces any earlier folder of the same token.
    m_folders[token] = std::move(folder);
}

const std::string* CInstallTargets::GetFolder(const std::string& token) const
{
    auto found = m_folders.find(token);
    // Points into the map, so it shows later SetFolder changes to the same token.
    return found == m_folders.end() ? nullptr : &found->second;
}

bool CInstallTargets::Resolve(const std::string& target, std::string& path, std::string* error,
                              bool isFolder) const
{
    path.clear();
    // The token runs up to the first "]"; a target with no "]" has no token.
    const std::size_t close = target.find(']');
    if (target.empty() || target.front() != '[' || close == std::string::npos)
        return SetError(error, "the target " + Printable(target) + " does not start with a folder token");
    const std::string token = target.substr(0, close + 1);
    const std::string* folder = GetFolder(token);
    if (!folder)
        return SetError(error, "the target " + Printable(target) + " has an unknown folder token");
    std::string rest = target.substr(close + 1);
    const bool absolute = token == SpecialFolderToken(sfAbsoluteDirectory);
    // The token alone is a target only when a folder is asked for and the token is not the
    // absolute one.
    if (rest.empty() && isFolder && !absolute) {
        path = *folder;
        return true;
    }
    if (rest.empty() || rest.front() != '\\')
        return SetError(error, "the target " + Printable(target) + " names nothing below its folder token");
    std::string result = *folder;
    std::size_t start = 1;
    bool first = true;
    int names = 0; // parts after the drive
    for (;;) {
        const std::size_t next = rest.find('\\', start);
        const std::string part =
            rest.substr(start, next == std::string::npos ? std::string::npos : next - start);
        // The first part of an absolute target is the drive. With an empty folder the result is
        // "D:". Otherwise only the letter is added as a sub folder: "T:\drives" with "D:" gives
        // "T:\drives\D".
        if (first && absolute) {
            if (!IsDriveName(part))
                return SetError(error, "the target " + Printable(target) + " names no drive after its token");
            if (folder->empty())
                result = part;
            else
                result += kPathSeparator + part.substr(0, 1);
        } else {
            if (!IsWindowsFileName(part))
                return SetError(error, "the target " + Printable(target) + " has the unusable part \"" +
                                           Printable(part) + "\"");
            result += kPathSeparator + part;
            ++names;
        }
        first = false;
        if (next == std::string::npos)
            break;
        start = next + 1;
    }
    // A drive alone is only a folder. With an empty folder a separator is added, so "D:" becomes
    // the root "D:\".
    if (absolute && names == 0) {
        if (!isFolder)
            return SetError(error, "the target " + Printable(target) + " names a drive, not a file");
        if (folder->empty())
            result += kPathSeparator;
    }
    // Set only on success; since it was cleared at the start, a failure leaves it empty.
    path = std::move(result);
    return true;
}

} // namespace qb

// The real folders that the folder tokens of a package stand for on the target computer, and
// the checked place of every target below them.
#pragma once

#include <map>
#include <string>

namespace qb {

class CInstallTargets
{
public:
    // Sets the folder a token ("[InstallDir]", ...) stands for: an absolute path without a
    // final separator. For "[Absolute Directory]" an empty folder means that the drive named
    // by the target is the root (the installer's case); a folder there holds one sub folder
    // per drive letter (tests).
    void SetFolder(const std::string& token, std::string folder);
    // The folder of a token; null when it has none.
    const std::string* GetFolder(const std::string& token) const;

    // The path of a target "[Token]\a\b" below the token's folder; with `isFolder` the token
    // alone is also a target. "[Absolute Directory]\D:\a\b" names D:\a\b: its first part is a
    // drive letter and a colon. Gives false, with `error` set, when the token has no folder or
    // a part is empty, ".", "..", holds a separator, drive or stream colon, or is a name
    // Windows cannot hold.
    bool Resolve(const std::string& target, std::string& path, std::string* error = nullptr,
                 bool isFolder = false) const;

private:
    std::map<std::string, std::string> m_folders;
};

// True for "X:" with X a letter A to Z in either case.
bool IsDriveName(const std::string& part);

} // namespace qb

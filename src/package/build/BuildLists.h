// The files and folders one build packs: filled by the gathering, read by the packing. Each
// build owns its own lists, so the project model carries nothing of a build.
#pragma once

#include <string>
#include <vector>

namespace qb {

// One file of the package: where its bytes come from, where the installer puts it, and its
// flag (one character of PackageLayout.h: kFlagFile, kFlagStored, kFlagSideFile, ...).
struct BuildEntry
{
    std::string source;
    std::string target;
    std::string flag;
};

struct BuildLists
{
    std::vector<std::string> folders; // the folders the installer makes, as gathered
    std::vector<BuildEntry> files;    // in packing order, the side files first
    // The no-compress and filter lists of the project, upper-cased one name a line.
    std::string noCompressNames;
    std::string filterNames;
};

} // namespace qb

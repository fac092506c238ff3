// What a finished build made: the figures the window shows after a successful build.
#pragma once

#include "package/build/BuildObserver.h"
#include "package/codec/CompressSettings.h"

#include <cstdint>
#include <string>

namespace qb {

struct BuildSummary
{
    std::string installerPath;
    std::uint64_t totalBytes = 0; // the installer and its volume files
    std::uint32_t volumes = 0;    // volume files beside the installer
    std::uint64_t files = 0;      // files packed, side files included
    std::uint64_t inputBytes = 0; // their size before compression
    CompressMethod method = kDefaultCompressMethod;
    int level = 0;
    bool isSigned = false;
    double seconds = 0;
};

// Fills the package figures of `summary` from the result of a successful build and the
// installer it published (its volume files beside it); the caller sets the method, level,
// signature and time it knows. False when the installer cannot be found.
bool SummarizeBuild(const BuildResult& result, BuildSummary& summary);

} // namespace qb

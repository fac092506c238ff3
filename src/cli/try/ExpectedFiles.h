// The files a package says it installs, with the size and CRC-32 of their bytes, and where a
// silent install in a fresh wine prefix puts them.
#pragma once

#include "package/reader/PackageReader.h"
#include "package/reader/PackageValidation.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qb::cli {

struct ExpectedFile
{
    std::string target;      // as the record names it: "[InstallDir]\bin\app.exe"
    std::string windowsPath; // where it lands; empty while the install folder is unknown
    std::uint64_t size = 0;
    std::uint32_t crc = 0;
};

// One entry per file record of a validated package but the installer's side files, its bytes
// read from the package. False,
// with `error` set, when a record cannot be read.
bool ReadExpectedFiles(CPackageReader& reader, const ValidatedPackage& package,
                       std::vector<ExpectedFile>& files, std::string* error = nullptr);

// Fills `windowsPath` of each file: the token's folder in a fresh wine prefix (the user
// `user`), `installDir` for the install folder. A record of a token without a known folder
// keeps an empty path.
void PlaceExpectedFiles(std::vector<ExpectedFile>& files, const std::string& installDir,
                        const std::string& user);

// The folder of a token in a fresh wine prefix; empty for one it does not know.
std::string WineTokenFolder(const std::string& token, const std::string& installDir, const std::string& user);

} // namespace qb::cli

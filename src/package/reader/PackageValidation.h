// The one check of a whole package that verify, extract and the installer runtime run before they
// trust any of it: build script, file and folder targets, stream coverage, checksums and totals.
#pragma once

#include "package/PackageLayout.h"
#include "package/reader/PackageReader.h"
#include "project/InstallProject.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace qb {

// What the validation learnt of a package, for the caller that extracts or installs it.
struct ValidatedPackage
{
    std::vector<FileRecord> records;      // the FileList, in order
    std::vector<std::string> recordPaths; // each record's place below an extraction folder ("Token/a/b")
    std::vector<std::string> folderPaths; // each FolderList entry's place ("Token" or "Token/a")
    std::vector<std::uint64_t> fileSizes; // each record's original size (filled by the data check)
    std::vector<RangeShare> shares;       // each record's place in its range (for ReadPackedMember)
    std::vector<bool> hasChecksum;        // per record: a stored-file checksum was given
    std::vector<std::uint32_t> checksums; // per record: the CRC-32 of a stored or carried file
    std::uint64_t softwareSize = 0;       // SoftwareSize of the script
    std::uint64_t fileQty = 0;            // FileQty of the script
};

// Called while the data is checked with the count of distinct stream ranges decoded so far and
// their total.
using ValidationProgress = std::function<void(std::size_t done, std::size_t total)>;

// Checks the build script and its records without reading the packed data: every record's flag,
// target (a known folder token, Windows names), time and range; the folder list; no two records
// for one target, and no target that is both a file and a folder; that the records' ranges
// cover the data stream without gaps or partial overlaps; the stored-file checksums; FileQty.
// `script` and `package` receive what was read. Appends one line per problem to `problems` and
// gives true when there is none; a script that cannot be read at all is one problem.
bool ValidatePackageScript(CPackageReader& reader, std::uint32_t password, CInstallProject& script,
                           ValidatedPackage& package, std::vector<std::string>& problems);

// The checks of ValidatePackageScript on a script already read: `package.records` holds its
// records; the rest of `package` is filled. Without `withTargets` the file and folder targets
// are not checked (nor `recordPaths` and `folderPaths` filled).
bool ValidateParsedScript(CPackageReader& reader, const CInstallProject& script, ValidatedPackage& package,
                          std::vector<std::string>& problems, bool withTargets = true);

// Reads the packed data once per distinct stream range (records of identical files share one):
// every chunk's CRC-32, every stored file's checksum, and SoftwareSize against the sizes found.
// Fills `package.fileSizes`. Appends one line per problem and gives true when there is none.
// Run it only after ValidatePackageScript gave true for the same package.
bool ValidatePackageData(CPackageReader& reader, std::uint32_t password, ValidatedPackage& package,
                         std::vector<std::string>& problems, const ValidationProgress& progress = {});

// The CRC-32 the script gives for record `index` (a stored file or the carried uninstaller);
// false when it gives none or more than one. Run after the script passed ValidateParsedScript.
bool FindScriptChecksum(const CInstallProject& script, std::size_t index, std::uint32_t& crc);

// Both checks, the data only when the script passes; true when the whole package is sound.
bool ValidatePackage(CPackageReader& reader, std::uint32_t password, CInstallProject& script,
                     ValidatedPackage& package, std::vector<std::string>& problems,
                     const ValidationProgress& progress = {});

// True for "y-m-d h:m:s" without leading zeros, as file records carry it, naming a real
// date and time (years 1601 to 30827, the range of Windows file times; days of the month, hours
// to 23, minutes and seconds to 59).
bool IsRecordTimeText(std::string_view text);

// True for one of the folder tokens a target may start with ("[InstallDir]", ...), exactly spelt.
bool IsKnownFolderToken(std::string_view token);

} // namespace qb

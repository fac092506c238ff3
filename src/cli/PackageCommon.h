// What the package commands share: opening a built package and reading its build script.
#pragma once

#include "package/reader/PackageReader.h"
#include "package/reader/PackageValidation.h"
#include "project/InstallProject.h"

#include <string>
#include <vector>

namespace qb::cli {

// Opens the package and reads its build script and file records; false with `error` set.
bool OpenPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                 std::vector<FileRecord>& records, std::string& error);

// Opens the package and validates all of it (ValidatePackage). On failure prints every problem
// found on standard error and gives false with `error` saying that the package is damaged.
bool OpenValidPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                      ValidatedPackage& package, std::string& error);

} // namespace qb::cli

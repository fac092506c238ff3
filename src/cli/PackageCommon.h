// What the package commands share: opening a built package and reading its build script.
#pragma once

#include "package/PackageReader.h"
#include "project/InstallProject.h"

#include <string>
#include <vector>

namespace qb::cli {

// Opens the package and reads its build script and file records; false with `error` set.
bool OpenPackage(const std::string& path, CPackageReader& reader, CInstallProject& script,
                 std::vector<FileRecord>& records, std::string& error);

} // namespace qb::cli

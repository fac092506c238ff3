// What every command of quillbundle-cli shares: messages, texts and project loading.
#pragma once

#include "project/InstallProject.h"

#include <string>

namespace qb::cli {

// Prints "quillbundle-cli: message" on standard error, control characters escaped, and gives exit code 1.
int Fail(const std::string& message);
// Prints a usage error and gives exit code 2.
int UsageError(const std::string& message);

// Loads the interface texts (task names, default project name); a missing text file only
// makes names empty, so it is not an error for the command line.
void LoadTextsQuietly();

// Loads a project file, with a clear message on failure. Never writes: an empty file reads as
// a new project named after it and is left empty; pipes and devices are refused.
bool LoadProjectFile(CInstallProject& project, const std::string& path, std::string& error);

} // namespace qb::cli

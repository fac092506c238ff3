// Copying a project through its file form, as a build does, without writing beside the project file.
#pragma once

#include "project/InstallProject.h"

#include <string>

namespace qb {

// The name of the project copy inside a build's temporary folder.
inline constexpr const char* kProjectCopyName = "Project.QBS";
// The start of the name of a build's private temporary folder.
inline constexpr const char* kBuildTempFolderPrefix = "quillbundle-build-";

// Makes `copy` hold what `project` holds, through the project file form: the text of `project`
// is written as a project file into `folder` (a private temporary folder of the caller; empty:
// one made and removed here) and `copy` is loaded from it; the file is removed again. `copy`
// keeps the file name kProjectCopyName in `folder`, so its own temporary file lies there too.
// Gives false, with `error` set, when the text cannot be stored or the file cannot be written
// or read.
bool CopyProjectThroughFile(const CInstallProject& project, CInstallProject& copy, const std::string& folder,
                            std::string* error = nullptr);

} // namespace qb

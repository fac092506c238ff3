// Whether an installer page is shown: read alike by the wizard and by the tools that walk it.
#pragma once

#include "project/InstallProject.h"

namespace qb {

// Whether the page of `taskId` is to be shown: its Options IsShow field is "1", or, for a
// task without one, its IsExec; false when the task is missing.
bool IsPageShown(const CInstallProject& script, const char* taskId);

} // namespace qb

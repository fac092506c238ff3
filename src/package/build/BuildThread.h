// The build thread's body: packs a prepared build into the installer file and its volume files.
#pragma once

#include "package/build/BuildObserver.h"
#include "package/build/BuildPreparation.h"
#include "package/codec/DataCompress.h"
#include "project/InstallProject.h"

namespace qb {

// Runs a build whose stub PrepareBuild has placed at `job.installerPath`: copies `edited`
// through its file form into `buildCopy` (a build copy) in a private temporary folder, gathers
// the files, packs them through `compressor` into the installer file and volume files, records
// them in the extracted-files task of `buildCopy`, packs `buildCopy` as the build script and
// writes the trailer. Status, progress and cancel requests go through `job.observer` (may be
// null) and `job.cancel`; messages are owned by `owner`. After a failure or cancel the
// installer file and the volume files of this build are removed. Gives the build's result, its
// outcome NotStarted (with a message) when the installer file cannot be opened. Meant to run on
// a worker thread; `edited` must not change while it is copied.
BuildResult RunBuild(CInstallProject& edited, CInstallProject& buildCopy, TCCSuperDataCompress& compressor,
                     const BuildOptions& options, const BuildJob& job, void* owner);

} // namespace qb

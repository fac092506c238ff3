// The build command without its window: checks the project, names the installer file and places the stub.
#pragma once

#include "package/build/BuildObserver.h"
#include "package/build/CancelToken.h"
#include "package/build/CodeSigning.h"
#include "package/build/OutputFolder.h"
#include "package/codec/CompressSettings.h"
#include "project/InstallProject.h"

#include <memory>
#include <string>

namespace qb {

struct BuildOptions
{
    std::string stubPath;        // empty: the program folder's Setup.dll
    std::string uninstallerPath; // empty: the program folder's Quil-UnInstall.exe
    std::string outputFolder;    // empty: the project's OutPutPath, else its Release folder
    // Packs the files one at a time through the compression component instead of reading and
    // compressing later files ahead; the package is the same byte for byte.
    bool packFilesInTurn = false;
    // When enabled, the uninstaller is signed before it is packed and the installer after its
    // trailer is written; a signing failure fails the build.
    SigningOptions signing = {};
    // The compression method; with Solid the compressed files go into solid blocks at
    // `solidLevel` (kMinSolidLevel to kMaxSolidLevel), with Deflate through the component.
    CompressMethod method = kDefaultCompressMethod;
    int solidLevel = 0; // 0: kDefaultSolidLevel
};

// One build: the installer file that PrepareBuild placed, the observer its run reports to and
// the token that cancels it. Each build has its own, so builds in one process do not meet.
struct BuildJob
{
    std::string installerPath;          // set by PrepareBuild: where the finished installer goes
    IBuildObserver* observer = nullptr; // status, progress and cancel requests; may be null, not owned
    // Cancels the build from another thread or a signal handler; reset when the build starts.
    // May be null (the observer alone cancels); not owned.
    CCancelToken* cancel = nullptr;
    // Set by PrepareBuild: the locked output folder, and the installer file in its work folder
    // that the build writes and signs before it is put in place.
    std::shared_ptr<COutputFolder> output;
    std::string workInstallerPath;
};

// The folder of the project file, with no final separator; "." for a bare file name.
std::string ProjectFolderOf(const CInstallProject& project);

// Does what the build command does before it starts the build thread: requires a saved
// project, makes the project folder's Release folder (unless `options` names an output
// folder), checks the publisher, the languages, the project name and the signing certificate,
// names the installer file in `job`, locks its folder (refusing while another build writes
// there), puts in place or removes what killed builds left there, refuses when volume files of
// another package lie there, copies the stub into the folder's work folder and puts the
// project's icon into it. The installer and volume files already there stay as they are until
// the build has succeeded. Gives false after showing a message (owned by `owner`) when the
// build cannot start; a caller with a build of its own running does not call it. `notice` receives a
// remark that does not stop the build (the icon could not be used), empty otherwise.
bool PrepareBuild(CInstallProject& edited, const BuildOptions& options, void* owner, BuildJob& job,
                  std::string* notice = nullptr);

} // namespace qb

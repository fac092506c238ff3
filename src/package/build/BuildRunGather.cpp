// Gathering the files of a build and checking the package before any data is written.
#include "package/build/BuildRun.h"

#include "common/ProgramDir.h"
#include "package/PackageLayout.h"
#include "package/build/BuildPreparation.h"
#include "package/build/BuildTag.h"
#include "package/build/BuildTexts.h"
#include "package/build/CodeSigning.h"
#include "package/build/PackagePreparation.h"
#include "package/codec/CompressSettings.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"

#include <algorithm>

namespace qb {

namespace {

// The most volume files a build makes; more come only from a volume size far too small.
constexpr std::uint64_t kMaxVolumeFiles = 10000;

} // namespace

// The file lists. The build's own output is never packed: a bound folder that holds it leaves
// it out, and the progress messages say so.
BuildOutcome CBuildRun::GatherFiles()
{
    if (m_options.signing.Enabled() && !SignUninstaller())
        return CancelFlagSet() ? BuildOutcome::Cancelled : BuildOutcome::Failed;
    m_folders = SourceFolders{ProjectFolderOf(m_edited),
                              m_uninstaller.empty() ? m_options.uninstallerPath : m_uninstaller,
                              m_languageFile,
                              m_finalInstaller,
                              m_tempFolder,
                              m_output.WorkFolder()};
    std::string reason;
    std::vector<std::string> leftOut;
    GatherResult gathered = GatherBoundFolders(m_buildCopy, m_lists, m_folders, &reason, &leftOut);
    if (m_observer)
        for (const std::string& path : leftOut)
            m_observer->Note(BuildText(kMsgOwnOutputLeftOut, path));
    switch (gathered) {
    case GatherResult::NoBoundFolder:
        return Fail(BuildText(kMsgNeedBindDir), {});
    case GatherResult::Failed:
        return Fail(reason);
    case GatherResult::Gathered:
        break;
    }
    if (Cancelled())
        return BuildOutcome::Cancelled;
    if (!GatherComponentFiles(m_lists, m_edited.GetComponentList(), &reason))
        return Fail(reason);
    if (Cancelled())
        return BuildOutcome::Cancelled;
    if (!PrepareSideFiles(m_buildCopy, m_edited, m_lists, m_folders, &reason))
        return Fail(reason);
    // Targets that Windows takes for one file or folder.
    if (!MergeSameTargets(m_buildCopy, m_lists, m_folders.projectFolder, &reason))
        return Fail(reason);
    // A stub that carries this very uninstaller installs its own copy: the package only names it.
    const std::string stub =
        m_options.stubPath.empty() ? JoinPath(GetProgramDir(), kStubFileName) : m_options.stubPath;
    if (CarriedRecord carried; TakeCarriedUninstaller(stub, m_lists, carried))
        m_carried = carried;
    return BuildOutcome::Succeeded;
}

bool CBuildRun::SignUninstaller()
{
    const std::string source = m_options.uninstallerPath.empty()
                                   ? JoinPath(GetProgramDir(), kUninstallerFileName)
                                   : m_options.uninstallerPath;
    const std::string signedCopy = JoinPath(m_tempFolder, kUninstallerFileName);
    Created(signedCopy);
    std::string reason;
    if (!SignProgramFile(m_options.signing, source, signedCopy, {}, &reason)) {
        // An interrupt ends the signer: that is a cancel, not a failure.
        if (!CancelFlagSet())
            Fail(BuildText(kMsgSignError, reason));
        return false;
    }
    m_uninstaller = signedCopy;
    return true;
}

// The build tag tells this package from any other by what it packs, so a volume of another
// build never passes for one of this. A package that would need more volume files than anybody
// could handle is refused before any data is written, and so is an unusable start menu folder.
BuildOutcome CBuildRun::CheckPackage(std::uint64_t volumeSize, std::string& startMenuFolder)
{
    const std::vector<BuildInput> inputs = MeasureInputs();
    m_packer.Trailer().buildTag =
        MakeBuildTag(BuildContentNumber(m_buildCopy.ToText(), StreamSettingsOf(), inputs), m_startTime);
    // The installer file holds the stub and at least V stream positions; volumes the rest.
    const std::uint64_t inInstaller = std::max(volumeSize, m_stubSize);
    const std::uint64_t streamEnd = m_stubSize + m_bytesTotal;
    const std::uint64_t estimatedVolumes =
        streamEnd > inInstaller ? (streamEnd - inInstaller - 1) / volumeSize + 1 : 0;
    if (estimatedVolumes > kMaxVolumeFiles)
        return Fail(
            BuildText(kMsgTooManyVolumes, std::to_string(volumeSize), std::to_string(estimatedVolumes)));
    const std::string startMenu = m_buildCopy.GetFieldValue(kTaskShortcuts, stGetValue, ftDescription);
    if (startMenu.empty())
        return BuildOutcome::Succeeded;
    startMenuFolder = SpecialFolderToken(sfStartMenu) + "\\" + startMenu;
    if (!IsUsableTarget(startMenuFolder, true))
        return Fail(BuildText(kMsgInvalidTarget, startMenuFolder, BuildText(kMsgTargetOfStartMenu)));
    return BuildOutcome::Succeeded;
}

std::vector<BuildInput> CBuildRun::MeasureInputs()
{
    const std::vector<BuildEntry>& files = m_lists.files;
    std::vector<BuildInput> inputs(files.size());
    m_bytesTotal = 0;
    for (size_t j = 0; j < files.size(); ++j) {
        BuildInput& input = inputs[j];
        input.target = files[j].target;
        input.flag = files[j].flag;
        if (!GetFileTimeAndSize(files[j].source, input.writeTime, input.size))
            input = BuildInput{input.target, input.flag, 0, 0};
        m_bytesTotal += input.size;
    }
    m_filesTotal = files.size();
    return inputs;
}

StreamSettings CBuildRun::StreamSettingsOf() const
{
    if (m_options.method == CompressMethod::Solid)
        return {kMethodSolidName, SolidLevel(), "x86"};
    return {kMethodDeflateName, m_compressor.GetLevel(), "none"};
}

} // namespace qb

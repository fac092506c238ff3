// The build command's checks and the placing of the stub.
#include "package/build/BuildPreparation.h"

#include "common/MessageSink.h"
#include "common/ProgramDir.h"
#include "package/PackageLayout.h"
#include "package/WindowsNames.h"
#include "package/build/BuildTexts.h"
#include "package/build/PackagePreparation.h"
#include "package/build/StubFiles.h"
#include "platform/Clock.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/TaskTypes.h"

#include <vector>

namespace qb {
namespace {

std::string FolderOfPath(const std::string& path)
{
    size_t cut = path.find_last_of('/');
    if (cut == std::string::npos)
        return ".";
    return cut == 0 ? std::string("/") : path.substr(0, cut);
}

} // namespace

std::string ProjectFolderOf(const CInstallProject& project)
{
    return FolderOfPath(project.GetFileName());
}

bool PrepareBuild(CInstallProject& edited, const BuildOptions& options, void* owner, BuildJob& job,
                  std::string* notice)
{
    if (notice)
        notice->clear();
    if (edited.GetFileName().empty()) {
        ShowBuildMessage(owner, BuildText(kMsgSaveProjectFirst));
        return false;
    }
    std::string projectFolder = ProjectFolderOf(edited);
    std::string installerName = edited.GetProjectName() + kInstallerExtension;
    std::string installer;
    if (options.outputFolder.empty()) {
        std::string release = JoinPath(projectFolder, kReleaseFolderName);
        CreateFolder(release);
        installer = JoinPath(release, installerName);
    }

    if (edited.GetFieldValue(kTaskProperties, stGetAllVar, ftCompanyDesc).empty()) {
        ShowBuildMessage(owner, BuildText(kMsgNeedCompany));
        return false;
    }
    if (edited.GetFieldValue(kTaskProperties, stGetAllVar, ftLanguage).empty()) {
        ShowBuildMessage(owner, BuildText(kMsgNeedLanguage));
        return false;
    }
    // The name becomes a file name: a separator or ".." would put the installer elsewhere.
    // The installer file's name, NAME.exe, must fit Windows' name length too.
    if (WindowsNameUnits(installerName) > kMaxWindowsNameUnits) {
        ShowBuildMessage(owner, BuildText(kMsgProjectNameTooLong, edited.GetProjectName()));
        return false;
    }
    if (!IsWindowsFileName(edited.GetProjectName())) {
        ShowBuildMessage(owner, BuildText(kMsgProjectNameError, edited.GetProjectName()));
        return false;
    }

    // A signature that would not be valid is refused before anything is built.
    const SigningCheck signing = CheckSigningSettings(options.signing, CurrentTimeSeconds());
    if (!signing.refusal.empty()) {
        ShowBuildMessage(owner, signing.refusal);
        return false;
    }
    for (const std::string& warning : signing.warnings) {
        MessageRequest request;
        request.owner = owner;
        request.text = warning;
        request.caption = BuildText(kMsgDefaultTitle);
        request.icon = MessageIcon::Warning;
        ShowMessage(request);
    }

    std::string outputPath = edited.GetFieldValue(kTaskProperties, stGetAllVar, ftOutPutPath);
    if (!options.outputFolder.empty())
        installer = JoinPath(options.outputFolder, installerName);
    else if (!outputPath.empty())
        installer = JoinPath(ResolveSourcePath(projectFolder, outputPath), installerName);
    job.installerPath = installer;

    // One build at a time writes into the folder, after what killed builds left is tidied up.
    auto output = std::make_shared<COutputFolder>(FolderOfPath(installer));
    std::string message;
    if (!output->Lock(&message) || !output->TidyLeftovers(installerName, &message)) {
        ShowBuildMessage(owner, message);
        return false;
    }

    // Volume files keep their fixed names, so only those of the package this build replaces may
    // be replaced; any other would be taken for a volume of the new package, or be lost.
    std::vector<std::string> ownVolumes;
    std::vector<std::string> otherVolumes;
    FindVolumeFiles(FolderOfPath(installer), installer, ownVolumes, otherVolumes);
    if (!otherVolumes.empty()) {
        constexpr size_t kNamedAtMost = 10;
        std::string names;
        for (size_t i = 0; i < otherVolumes.size() && i < kNamedAtMost; ++i)
            names += (i == 0 ? "" : ", ") + otherVolumes[i];
        if (otherVolumes.size() > kNamedAtMost)
            names += " and " + std::to_string(otherVolumes.size() - kNamedAtMost) + " more";
        ShowBuildMessage(owner, BuildText(kMsgForeignVolumes, names));
        return false;
    }

    // The new installer is made in the work folder.
    if (!output->CreateWorkFolder(&message)) {
        ShowBuildMessage(owner, message);
        return false;
    }
    const std::string work = output->WorkPath(installerName);
    if (job.observer) {
        job.observer->OutputCreated(output->WorkFolder());
        job.observer->OutputCreated(work);
    }
    std::string stub = options.stubPath.empty() ? JoinPath(GetProgramDir(), kStubFileName) : options.stubPath;
    std::string reason;
    if (!CopyFileTo(stub, work, &reason)) {
        output->DiscardWork();
        ShowBuildMessage(owner, BuildText(kMsgCreatePackageError) + "\r\n" + reason);
        return false;
    }
    job.output = output;
    job.workInstallerPath = work;

    std::string icon = edited.GetFieldValue(kTaskProperties, stGetAllVar, ftAppFileIcon);
    if (!icon.empty() && !ReplaceStubIcon(work, ResolveSourcePath(projectFolder, icon)) && notice)
        *notice = BuildText(kMsgIconNotPut, icon);
    return true;
}

} // namespace qb

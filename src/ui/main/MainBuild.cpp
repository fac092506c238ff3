// The build command and the test run of the built installer.
#include "ui/main/Main.h"

#include "package/BuildState.h"
#include "package/PackageLayout.h"
#include "package/PackagePreparation.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/TaskTypes.h"
#include "ui/dialogs/BuildingFileProcessWnd.h"
#include "ui/main/BuildRunner.h"
#include "ui/main/DesktopLauncher.h"
#include "ui/widgets/QtText.h"

namespace qb::ui {

void TMain::muCompileProjectClick()
{
    if (IsBuildRunning() || (m_buildRunner && m_buildRunner->IsActive()) || !WritePageToProject())
        return;
    ShowPage(BlankPageIndex);
    if (m_project->GetFileName().empty()) {
        muSaveProjectClick();
        if (m_project->GetFileName().empty())
            return;
    }
    TBuildingFileProcessWnd* window = BuildWindow();
    // The window may still offer to run the last installer, which the preparation is about to
    // replace: from here on its button cancels.
    window->BeginBuild();
    // The checks, the installer's name, the old volumes and the stub; a refusal has shown its message.
    BuildJob job;
    if (!PrepareBuild(*m_project, m_buildOptions, Owner(), job)) {
        window->HideAfterFailure();
        return;
    }
    SetInstallerPath(job.installerPath); // for the progress window's test run
    if (!m_buildRunner->Start(*m_project, *m_buildCopy, *m_compressor, m_buildOptions, job.installerPath,
                              static_cast<QWidget*>(window)))
        window->HideAfterFailure();
}

QString TMain::InstallerPathOfProject() const
{
    const std::string projectFolder = ProjectFolderOf(*m_project);
    const std::string outputPath = m_project->GetFieldValue(kTaskProperties, stGetAllVar, ftOutPutPath);
    const std::string folder = outputPath.empty() ? JoinPath(projectFolder, kReleaseFolderName)
                                                  : ResolveSourcePath(projectFolder, outputPath);
    return ToQt(JoinPath(folder, m_project->GetProjectName() + kInstallerExtension));
}

void TMain::muRunSrcInstallClick()
{
    if (m_project->GetFileName().empty()) {
        muCompileProjectClick();
        return;
    }
    const QString installer = InstallerPathOfProject();
    // A missing installer starts nothing and says nothing; one that no program can start is
    // explained, naming what to install.
    if (GetFileKind(FromQt(installer)) == FileKind::Regular)
        StartInstaller(this, installer);
}

} // namespace qb::ui

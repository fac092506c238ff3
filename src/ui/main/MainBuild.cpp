// The build command and the test run of the built installer.
#include "ui/main/Main.h"

#include "common/MessageSink.h"
#include "package/PackageLayout.h"
#include "package/build/BuildTexts.h"
#include "package/build/CodeSigning.h"
#include "package/build/PackagePreparation.h"
#include "package/codec/CompressSettings.h"
#include "package/codec/DataCompress.h"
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
    BuildOptions options = m_buildOptions;
    ApplyCompressSettings(options);
    if (!AddSigningOptions(options)) {
        window->HideAfterFailure();
        return;
    }
    // The checks, the installer's name, the old volumes and the stub; a refusal has shown its message.
    BuildJob job;
    if (!PrepareBuild(*m_project, options, Owner(), job)) {
        window->HideAfterFailure();
        return;
    }
    if (!m_buildRunner->Start(*m_project, *m_buildCopy, *m_compressor, options, job,
                              static_cast<QWidget*>(window)))
        window->HideAfterFailure();
}

bool TMain::AddSigningOptions(BuildOptions& options)
{
    std::string passwordFile;
    options.signing = ReadSigningSettings(&passwordFile);
    if (!options.signing.Enabled())
        return true;
    if (!passwordFile.empty()) {
        std::string reason;
        if (!ReadPasswordFile(passwordFile, options.signing.password, &reason)) {
            ShowBuildMessage(Owner(), BuildText(kMsgSignError, reason));
            return false;
        }
        options.signing.hasPassword = true;
        options.signing.passwordFile = passwordFile;
        return true;
    }
    // A password that failed the last build is asked again.
    if (m_signingPassword.known && m_buildRunner && m_buildRunner->LastOutcome() == BuildOutcome::Failed)
        m_signingPassword.Forget();
    if (!m_signingPassword.known) {
        SecretRequest request;
        request.owner = Owner();
        request.text = BuildText(kMsgSignPassword, options.signing.certificate);
        request.caption = BuildText(kMsgDefaultTitle);
        std::string password;
        if (AskSecret(request, password) != MessageAnswer::Ok)
            return false;
        m_signingPassword = SessionPassword{std::move(password), true};
    }
    options.signing.password = m_signingPassword.text;
    options.signing.hasPassword = true;
    return true;
}

void TMain::ApplyCompressSettings(BuildOptions& options)
{
    // As the command line reads them: the method, its level for solid blocks, and the
    // component's level for deflate.
    options.method = GetCompressMethod();
    options.solidLevel = GetCompressLevel(CompressMethod::Solid);
    m_compressor->SetLevel(GetCompressLevel());
}

void TMain::muBuildSettingsClick()
{
    if (m_buildSettings) {
        m_buildSettings->raise();
        m_buildSettings->activateWindow();
        return;
    }
    m_buildSettings = new TBuildSettings(m_signingPassword, m_buildOptions.stubPath, this);
    m_buildSettings->ShowModal();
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

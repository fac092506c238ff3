// The project file commands: new, open, reopen, save, save as, exit, the save question, the
// recent files and the desktop's file association.
#include "ui/main/Main.h"

#include "common/AppInfo.h"
#include "common/ProgramDir.h"
#include "platform/DesktopAssociation.h"
#include "platform/FileSystem.h"
#include "project/InstallProject.h"
#include "project/ProjectDamage.h"
#include "ui/main/DesktopLauncher.h"
#include "ui/main/RecentFiles.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/QtText.h"
#include "xml/TextReplace.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace qb::ui {
namespace {

QString ProjectFilter()
{
    return Text(ResourceSection::Dialog, "InstallProjectFile") + QStringLiteral("|*.QBS;*.QBI");
}

// The name a project file is saved under: its last four characters become ".QBS". A name that
// already ends in ".QBS" in any letter case keeps its spelling, so that on a file system that
// tells letter cases apart the project is saved back to the file it came from.
QString WithProjectExtension(const QString& path)
{
    const QString extension = ToQt(kProjectExtension);
    if (path.endsWith(extension, Qt::CaseInsensitive) || path.size() <= extension.size())
        return path;
    return path.left(path.size() - extension.size()) + extension;
}

} // namespace

bool TMain::CommandPreamble(bool refuseDuringBuild, bool askSave)
{
    if (refuseDuringBuild && IsBuildRunning())
        return false;
    if (!WritePageToProject())
        return false;
    ShowPage(BlankPageIndex);
    return !askSave || SaveChangesIfWanted();
}

bool TMain::SaveChangesIfWanted()
{
    if (m_project->IsSaved())
        return true;
    switch (ConfirmSaveIfModified()) {
    case MessageAnswer::Cancel:
        return false;
    case MessageAnswer::Yes:
        muSaveProjectClick();
        // Going on after a save that did not happen (dialog cancelled, write refused) would
        // throw the changes away.
        return m_project->IsSaved();
    default:
        return true;
    }
}

MessageAnswer TMain::ConfirmSaveIfModified()
{
    MessageRequest request;
    request.owner = Owner();
    request.text = ReplaceAll(GetResourceText(ResourceSection::Message, "ProjectSaveMessage"), "[1]",
                              m_project->GetProjectName());
    request.caption = GetResourceText(ResourceSection::Message, "ProjectSave");
    request.icon = MessageIcon::Question;
    request.buttons = MessageButtons::YesNoCancel;
    request.defaultAnswer = MessageAnswer::Yes;
    return ShowMessage(request);
}

void TMain::muNewProjectClick()
{
    if (!CommandPreamble(true, true))
        return;
    m_project->NewProject();
}

void TMain::muOpenProjectClick()
{
    if (!CommandPreamble(true, true))
        return;
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.filter = Text(ResourceSection::Dialog, "InstallProjectFile") + QStringLiteral("|*.QBI;*.QBS");
    request.defaultSuffix = QStringLiteral("QBI");
    QStringList chosen = GetFileChooser().Choose(this, request);
    if (chosen.isEmpty() || GetFileKind(FromQt(chosen.front())) != FileKind::Regular)
        return;
    OpenProjectFile(chosen.front(), false);
}

void TMain::OpenProjectFromElsewhere(const QString& path)
{
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
    RecentFileClick(path);
}

void TMain::RecentFileClick(const QString& path)
{
    if (!CommandPreamble(true, true))
        return;
    if (GetFileKind(FromQt(path)) != FileKind::Regular)
        return;
    OpenProjectFile(path, false);
}

void TMain::OpenProjectFile(const QString& path, bool fromCommandLine)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const bool existed = GetFileKind(FromQt(absolute)) != FileKind::Missing;
    if (!m_project->Load(FromQt(absolute))) {
        // A file that exists but cannot be read keeps out of the project's name, so that no
        // save overwrites it; a missing file named on the command line becomes the name of the
        // new project, which the first save creates.
        if (!fromCommandLine || existed)
            return;
        m_project->SetFileName(FromQt(absolute));
    }
    const QString name = WithProjectExtension(ToQt(m_project->GetFileName()));
    m_project->SetFileName(FromQt(name));
    AddRecentFile(name);
    if (!m_project->GetLoadDamage().empty())
        WarnOfDamage(absolute);
}

void TMain::WarnOfDamage(const QString& path)
{
    MessageRequest request;
    request.owner = Owner();
    std::string text = GetResourceText(ResourceSection::Message, "ProjectDamaged");
    text = ReplaceAll(text, "[2]", DescribeProjectDamage(m_project->GetLoadDamage()));
    request.text = ReplaceAll(text, "[1]", FromQt(path));
    request.caption = GetResourceText(ResourceSection::Message, "Error");
    request.icon = MessageIcon::Warning;
    ShowMessage(request);
}

bool TMain::ConfirmOverwriteIfChanged()
{
    if (!m_project->HasChangedOnDisk())
        return true;
    MessageRequest request;
    request.owner = Owner();
    request.text = ReplaceAll(GetResourceText(ResourceSection::Message, "ProjectChangedOnDisk"), "[1]",
                              m_project->GetFileName());
    request.caption = GetResourceText(ResourceSection::Message, "ProjectSave");
    request.icon = MessageIcon::Warning;
    request.buttons = MessageButtons::YesNo;
    request.defaultAnswer = MessageAnswer::No;
    return ShowMessage(request) == MessageAnswer::Yes;
}

bool TMain::ChooseSaveName()
{
    FileRequest request;
    request.kind = FileRequest::Kind::Save;
    request.filter = ProjectFilter();
    request.defaultSuffix = QStringLiteral("QBS");
    request.fileName = ToQt(m_project->GetProjectName());
    QStringList chosen = GetFileChooser().Choose(this, request);
    if (chosen.isEmpty())
        return false;
    m_project->SetFileName(FromQt(chosen.front()));
    return true;
}

void TMain::muSaveProjectClick()
{
    SaveProject(false);
}

void TMain::muSaveAsClick()
{
    SaveProject(true);
}

void TMain::SaveProject(bool saveAs)
{
    if (!WritePageToProject())
        return;
    ShowPage(BlankPageIndex);
    // A damaged file keeps what the project lost: until a save, the project goes under a new name.
    const bool needsName = m_project->GetFileName().empty() || !m_project->GetLoadDamage().empty();
    if ((saveAs || needsName) && !ChooseSaveName())
        return;
    if (!ConfirmOverwriteIfChanged())
        return;
    if (!saveAs)
        AddRecentFile(ToQt(m_project->GetFileName()));
    m_project->Save();
}

void TMain::muExitClick()
{
    close();
}

void TMain::LoadRecentFiles()
{
    m_recentFiles->Load();
}

void TMain::AddRecentFile(const QString& path)
{
    m_recentFiles->Add(path);
}

void TMain::SaveRecentFiles()
{
    m_recentFiles->Save();
}

void TMain::RegisterFileAssociation()
{
    // An installed package brings the system-wide files; a second, per-user entry would only
    // show the program twice.
    if (IsDesktopAssociationInstalled(GetSystemDataFolders()))
        return;
    const std::string dataFolder = GetUserDataFolder();
    const QString program = QCoreApplication::applicationFilePath();
    if (dataFolder.empty() || program.isEmpty())
        return;
    const QString icon = ToQt(GetProgramDir()) + QStringLiteral("Quillbundle.png");
    DesktopAssociationFiles files;
    if (!WriteDesktopAssociation(dataFolder, FromQt(program),
                                 QFileInfo::exists(icon) ? FromQt(icon) : std::string(), files))
        return; // a data folder that cannot be written only means no association
    // The desktop reads both files through caches that its tools rebuild.
    const QString updateMime = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
    if (files.mimeChanged && !updateMime.isEmpty())
        GetDesktopLauncher().StartDetached(updateMime, {ToQt(dataFolder) + QStringLiteral("/mime")},
                                           QString());
    const QString updateDesktop = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (files.desktopChanged && !updateDesktop.isEmpty())
        GetDesktopLauncher().StartDetached(updateDesktop,
                                           {ToQt(dataFolder) + QStringLiteral("/applications")}, QString());
}

} // namespace qb::ui

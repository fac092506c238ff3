// The main window: the navigation tree, the page stack, the toolbar strip and menus, and the
// project, build and help commands. TMain is implemented in Main.cpp (life, page switch, close
// query), MainLayout.cpp (controls), MainTexts.cpp (texts), ProjectCommands.cpp (project file
// commands, recent files), MainBuild.cpp (build and test run) and MainHelp.cpp (help, about, home
// page, the installer page dialogs). docs/names.md says what its names mean.
#pragma once

#include "common/MessageSink.h"
#include "package/build/BuildPreparation.h"
#include "project/ProjectView.h"
#include "ui/dialogs/BuildSettings.h"
#include "ui/main/ProjectPage.h"
#include "ui/widgets/BrowseHost.h"

#include <QMainWindow>
#include <QPixmap>
#include <QPointer>

#include <array>
#include <memory>
#include <string>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;
class QTreeWidget;

namespace qb {
class CInstallProject;
class TCCSuperDataCompress;
} // namespace qb

namespace qb::ui {

// Files of the program folder that the window opens.
inline constexpr const char* kHelpPage = "Help/Index.htm";
inline constexpr const char* kAboutPicture = "Picture/About.jpg";
// The program setting that holds the home page's address, and the address without it.
inline constexpr const char* kHomePageSetting = "HomePage";
inline constexpr const char* kDefaultHomePage = "https://quillbundle.org/";

class TBuildingFileProcessWnd;
class TBuildRunner;
class TRecentFiles;
class TSCPanel;

class TMain : public QMainWindow, public IProjectView, public IBrowseHost
{
    Q_OBJECT
public:
    static constexpr int BlankPageIndex = kBlankPage;

    // Builds the window, loads the interface texts and makes the first project; opens
    // `commandLinePath` when it is not empty. When the texts cannot be loaded nothing after
    // that is done and IsCreated() gives false: the program must end.
    explicit TMain(const std::string& commandLinePath = {}, QWidget* parent = nullptr);
    ~TMain() override;

    bool IsCreated() const { return m_created; }
    const std::string& StartError() const { return m_startError; }

    // The page switch protocol.
    void ProjectViewMouseUp(const QPoint& point);
    void LoadPageFromProject();
    bool WritePageToProject();
    void ShowPage(int index);
    int ActivePageIndex() const;
    TProjectPage* Page(int index) const;
    // Puts another page object at an index (the pages, tests); the window owns it.
    void SetPage(int index, std::unique_ptr<TProjectPage> page);
    void ApplyMainWindowTexts();
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind) override;
    const CInstallProject* BrowsedProject() const override { return m_project.get(); }

    // Project file commands.
    void muNewProjectClick();
    void muOpenProjectClick();
    void RecentFileClick(const QString& path);
    // A project file handed over by a later start of the program (or dropped on the window):
    // opened like a recent file, after the save question; ignored during a build.
    void OpenProjectFromElsewhere(const QString& path);
    void muSaveProjectClick();
    void muSaveAsClick();
    void muExitClick();
    MessageAnswer ConfirmSaveIfModified();
    void LoadRecentFiles();
    void AddRecentFile(const QString& path);
    void SaveRecentFiles();
    void RegisterFileAssociation();
    TRecentFiles& RecentFiles() const { return *m_recentFiles; }

    // Build and test run.
    void muCompileProjectClick();
    void muRunSrcInstallClick();
    // The folders of the build (tests point the stub elsewhere); empty fields mean the defaults.
    void SetBuildOptions(const BuildOptions& options) { m_buildOptions = options; }
    TBuildingFileProcessWnd* BuildWindow();
    TBuildRunner& BuildRunner();
    // A build of this window runs (its runner's state).
    bool IsBuildRunning() const;
    // Fills the signing options of a build from the program settings: off without a
    // certificate; the password from the settings' password file, else asked once per run.
    // False, after a message or a cancelled question, when the build must not start.
    bool AddSigningOptions(BuildOptions& options);
    // Opens the build-settings dialog (compression and signing, program settings); it stays
    // reachable through BuildSettingsDialog() while it is open.
    void muBuildSettingsClick();
    TBuildSettings* BuildSettingsDialog() const { return m_buildSettings; }
    const SessionPassword& SigningPassword() const { return m_signingPassword; }

    // Help commands.
    void muSoftwareReadmeClick();
    void muAboutClick();
    void muGotoHomePageClick();
    // The installer page dialogs, by the name of their menu item; nothing while a build runs.
    void OpenSettingsDialog(const QString& menuItemName);

    CInstallProject& Project() const { return *m_project; }
    CInstallProject& BuildCopy() const { return *m_buildCopy; }
    int& SubTaskCounter() { return m_subTaskId; }
    QTreeWidget* ProjectView() const { return m_projectView; }
    QLabel* CurrentPageDescLabel() const { return m_currentPageDescLabel; }
    TSCPanel* PagePanel() const { return m_scPanel1; }
    QAction* Action(const char* name) const;

    // IProjectView
    void ClearTree() override;
    void AddTreeNode(const std::string& text, int imageIndex, int selectedImageIndex, int taskId) override;
    void ExpandTree() override;
    void SetWindowCaption(const std::string& caption) override;
    void SavedStateChanged(bool saved) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A project file dropped on the window opens as one handed over by a later start
    // (MainDrop.cpp); the pages take the files and folders meant for them first.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void CreateControls();
    void CreateMenus();
    void CreateToolbar(QWidget* strip);
    QAction* AddMenuItem(QMenu* menu, const char* name, void (TMain::*handler)());
    void LoadPictures();
    void ApplyBackground(const QPixmap& picture);
    // The first steps of every command: write the page back, show the blank page and, with
    // `askSave`, ask to save changes. False when the command must stop.
    bool CommandPreamble(bool refuseDuringBuild, bool askSave);
    // Asks to save the project when it has unsaved changes; false for Cancel and for a Yes
    // whose save did not happen. The command or close goes on after true.
    bool SaveChangesIfWanted();
    // Writes the page back; when it refuses, asks whether to close without the page's changes.
    bool FormCloseQuery();
    // Highlights the tree node that shows the page of `pageIndex`.
    void SelectNodeOfPage(int pageIndex);
    void OpenProjectFile(const QString& path, bool fromCommandLine);
    // Names what a damaged project file lacks (the project was read from `path`).
    void WarnOfDamage(const QString& path);
    // Asks before a save replaces a file changed by someone else; true when it may.
    bool ConfirmOverwriteIfChanged();
    // The save dialog; true with the project's file name set to the chosen one.
    bool ChooseSaveName();
    // Save and Save As: Save asks for a name only when the project has none or came from a
    // damaged file, and adds the file to the recent files; Save As always asks.
    void SaveProject(bool saveAs);
    QString InstallerPathOfProject() const;
    void UpdateTitle();
    // The compression settings of a build, read afresh so the build-settings dialog counts.
    void ApplyCompressSettings(BuildOptions& options);
    void* Owner() { return static_cast<QWidget*>(this); }

    bool m_created = false;
    std::string m_startError;
    std::string m_commandLinePath;
    int m_subTaskId = 10000;
    bool m_shownOnce = false;
    BuildOptions m_buildOptions;
    // The certificate's password as asked or typed in this run; kept in memory only.
    SessionPassword m_signingPassword;
    QPointer<TBuildSettings> m_buildSettings;
    // The caption without the unsaved-changes marker, which UpdateTitle adds.
    QString m_caption;
    bool m_unsaved = false;

    std::unique_ptr<CInstallProject> m_project;
    std::unique_ptr<CInstallProject> m_buildCopy;
    std::unique_ptr<TCCSuperDataCompress> m_compressor;

    QPixmap m_bkImage;
    QPixmap m_treeIcons;
    TSCPanel* m_scPanel1 = nullptr; // page panel
    TSCPanel* m_scPanel2 = nullptr; // toolbar strip
    TSCPanel* m_scPanel3 = nullptr; // body
    TSCPanel* m_scPanel4 = nullptr; // tree panel
    QTreeWidget* m_projectView = nullptr;
    QStackedWidget* m_allPage = nullptr;
    std::array<TProjectPage*, kPageCount> m_pages{};
    QLabel* m_currentPageDescLabel = nullptr;
    QMenu* m_muProject = nullptr;
    QMenu* m_muDialog = nullptr;
    QMenu* m_muHelp = nullptr;
    QMenu* m_muReOpen = nullptr;
    TRecentFiles* m_recentFiles = nullptr;
    TBuildingFileProcessWnd* m_buildWindow = nullptr;
    TBuildRunner* m_buildRunner = nullptr;
};

} // namespace qb::ui

// The main window's texts in the interface language.
#include "ui/main/Main.h"

#include "ui/main/QtTranslations.h"
#include "ui/widgets/QtText.h"

#include <QAction>
#include <QMenu>
#include <QToolButton>

namespace qb::ui {
namespace {

// Pairs a control's object name with the key of its text; one key may serve several controls, such
// as NewProject in the menu and on the toolbar.
struct ControlText
{
    const char* control;
    const char* key;
};

constexpr ControlText kMenuTexts[] = {
    {"muNewProject", "NewProject"},
    {"muOpenProject", "OpenProject"},
    {"muReOpen", "ReOpenProject"},
    {"muSaveProject", "SaveProject"},
    {"muSaveAs", "SaveProjectAs"},
    {"muCompileProject", "BuildProject"},
    {"muRunSrcInstall", "RunInstallApp"},
    {"muTestInstaller", "TestInstaller"},
    {"muBuildSettings", "BuildSettings"},
    {"muExit", "Exit"},
    {"muWelcomeDialog", "WelcomeDialog"},
    {"muReadmeDialog", "ReadmeDialog"},
    {"muLicenseDialog", "LicenseDialog"},
    {"muProgramFolderDialog", "ProgramFolderDialog"},
    {"muInstallFolderDialog", "InstallFolderDialog"},
    {"muInstallFinishedDialog1", "InstallFinishedDialog1"},
    {"muInstallFinishedDialog12", "InstallFinishedDialog2"},
    {"muSoftwareReadme", "SoftwareReadme"},
    {"muAbout", "About"},
    {"muGotoHomePage", "GotoHomePage"},
};

constexpr ControlText kMenuTitles[] = {
    {"muProject", "Project"},
    {"muDialog", "Dialog"},
    {"muHelp", "Help"},
};

constexpr ControlText kToolbarHints[] = {
    {"tsNewProject", "NewProject"},
    {"tsOpenProject", "OpenProject"},
    {"tsProjectSave", "SaveProject"},
    {"tsBuildProject", "BuildProject"},
    {"tsHelp", "Help"},
};

} // namespace

// Looks up each control by object name and skips any name that has no control, so this must follow
// CreateControls.
void TMain::ApplyMainWindowTexts()
{
    // Qt's own texts (message-box buttons, file dialogs) follow the interface language.
    InstallQtTranslations(InterfaceQtLocale());
    for (const ControlText& t : kMenuTexts)
        if (QAction* item = Action(t.control))
            item->setText(Text(ResourceSection::Menu, t.key));
    // muReOpen is not listed here; its caption comes from its action, through kMenuTexts.
    for (const ControlText& t : kMenuTitles)
        if (auto* menu = findChild<QMenu*>(QLatin1String(t.control)))
            menu->setTitle(Text(ResourceSection::Menu, t.key));
    for (const ControlText& t : kToolbarHints) {
        if (auto* button = findChild<QToolButton*>(QLatin1String(t.control))) {
            const QString hint = Text(ResourceSection::ToolBar, t.key);
            button->setToolTip(hint);
            // The buttons show only glyphs, so the hint is also their accessible name.
            button->setAccessibleName(hint);
        }
    }
    // Each page then sets its own texts; empty slots are skipped.
    for (TProjectPage* page : m_pages)
        if (page)
            page->ApplyTexts();
}

} // namespace qb::ui

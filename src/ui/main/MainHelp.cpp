// The help, about and home page commands, and the installer page dialog commands.
#include "ui/main/Main.h"

#include "common/ProgramDir.h"
#include "platform/SettingsStore.h"
#include "ui/dialogs/SettingsDialogs.h"
#include "ui/dialogs/ShowPicture.h"
#include "ui/main/DesktopLauncher.h"
#include "ui/widgets/QtText.h"

namespace qb::ui {

void TMain::muSoftwareReadmeClick()
{
    OpenOrExplain(this, QUrl::fromLocalFile(ToQt(GetProgramDir()) + ToQt(kHelpPage)));
}

void TMain::muAboutClick()
{
    auto* about = new TShowPicture(this);
    if (!about->LoadPicture(ToQt(GetProgramDir()) + ToQt(kAboutPicture))) {
        delete about;
        return;
    }
    about->ShowModal();
}

void TMain::muGotoHomePageClick()
{
    std::string address = ReadProgramSetting(kHomePageSetting);
    if (address.empty())
        address = kDefaultHomePage;
    OpenOrExplain(this, QUrl(ToQt(address), QUrl::StrictMode));
}

void TMain::OpenSettingsDialog(const QString& menuItemName)
{
    if (IsBuildRunning())
        return;
    // The dialogs edit only the dialog tasks, which no page but the dialog list shows, so the
    // active page is not written back first.
    if (TBaseForm* dialog = CreateSettingsDialog(menuItemName, *m_project))
        dialog->ShowModal();
}

} // namespace qb::ui

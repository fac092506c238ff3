// Settings of the installer's program-folder page (the task kTaskProgramFolder): whether it is shown.
#pragma once

#include "ui/dialogs/InstallerPageForm.h"

namespace qb::ui {

class TProgramFolder : public TInstallerPageForm
{
    Q_OBJECT
public:
    explicit TProgramFolder(CInstallProject& project, QWidget* owner = nullptr);

protected:
    void AddRecipe(CTask& task, int& counter) override;
};

} // namespace qb::ui

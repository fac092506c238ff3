// Settings of the installer's install-path page (the task kTaskInstallPath): whether it is shown.
#pragma once

#include "ui/dialogs/InstallerPageForm.h"

namespace qb::ui {

class TChangeInstallPath : public TInstallerPageForm
{
    Q_OBJECT
public:
    explicit TChangeInstallPath(CInstallProject& project, QWidget* owner = nullptr);

protected:
    void AddRecipe(CTask& task, int& counter) override;
};

} // namespace qb::ui

// Settings of the installer's first finish page, the reboot question (the task kTaskFinish1): whether it is
// shown.
#pragma once

#include "ui/dialogs/InstallerPageForm.h"

class QLabel;

namespace qb::ui {

class TShowFinishOne : public TInstallerPageForm
{
    Q_OBJECT
public:
    explicit TShowFinishOne(CInstallProject& project, QWidget* owner = nullptr);

protected:
    void ApplyTexts() override;
    void AddRecipe(CTask& task, int& counter) override;

private:
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
};

} // namespace qb::ui

// Settings of the installer's welcome page (the task kTaskWelcome): whether it is shown and its picture.
#pragma once

#include "ui/dialogs/FilePageForm.h"

namespace qb::ui {

class TCustomWelcomeWnd : public TFilePageForm
{
    Q_OBJECT
public:
    explicit TCustomWelcomeWnd(CInstallProject& project, QWidget* owner = nullptr);

protected:
    void ApplyTexts() override;
    bool CheckInput() override;
    void AddRecipe(CTask& task, int& counter) override;
};

} // namespace qb::ui

// Settings of the installer's readme page (the task kTaskReadme): whether it is shown and its document.
#pragma once

#include "ui/dialogs/FilePageForm.h"

namespace qb::ui {

class TShowReadme : public TFilePageForm
{
    Q_OBJECT
public:
    explicit TShowReadme(CInstallProject& project, QWidget* owner = nullptr);

protected:
    void ApplyTexts() override;
    bool CheckInput() override;
    void AddRecipe(CTask& task, int& counter) override;
};

} // namespace qb::ui

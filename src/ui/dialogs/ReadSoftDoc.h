// Settings of the installer's licence page (the task kTaskLicence): whether it is shown and its document.
#pragma once

#include "ui/dialogs/FilePageForm.h"

namespace qb::ui {

class TReadSoftDoc : public TFilePageForm
{
    Q_OBJECT
public:
    explicit TReadSoftDoc(CInstallProject& project, QWidget* owner = nullptr);

protected:
    void ApplyTexts() override;
    bool CheckInput() override;
    void AddRecipe(CTask& task, int& counter) override;
};

} // namespace qb::ui

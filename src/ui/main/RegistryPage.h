// Page 6: the registry operations that the installer performs, edited one by one in the
// registry-entry dialog and written into the task kTaskRegistry as one Registry subtask each.
#pragma once

#include "project/RegistryInfo.h"
#include "ui/main/ProjectPage.h"

#include <vector>

class QTableWidget;
class QToolButton;

namespace qb::ui {

class TRegistryOperation;

class TRegistryPage : public TProjectPage
{
    Q_OBJECT
public:
    explicit TRegistryPage(QWidget* parent = nullptr);

    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // Never refuses.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;

    void onAddClicked();       // add
    void onEditClicked();      // edit the first selected row (also a double-click)
    void onDeleteClicked();    // delete the selected rows
    void onDeleteAllClicked(); // clear all

    QTableWidget* RegistryList() const { return m_registryList; }
    const std::vector<CRegistryInfo>& RegistryInfoList() const { return m_records; }

private:
    TRegistryOperation* Dialog();
    void SetRow(int row, const CRegistryInfo& info, bool adding);
    void AppendRow(const CRegistryInfo& info);

    std::vector<CRegistryInfo> m_records; // parallel to the rows
    CRegistryInfo m_template;             // a new entry's starting values
    const CInstallProject* m_project = nullptr;

    QTableWidget* m_registryList = nullptr;
    QToolButton* m_speedButton20 = nullptr;
    QToolButton* m_speedButton21 = nullptr;
    QToolButton* m_speedButton22 = nullptr;
    QToolButton* m_speedButton23 = nullptr;
};

} // namespace qb::ui

// Page 3: the optional components of the component catalogue that go into the installer
// (the task kTaskComponents, one ComList field with the chosen names joined by ",").
#pragma once

#include "ui/main/ProjectPage.h"

class QListWidget;

namespace qb::ui {

// The stored value when no component is chosen: a text that names no component.
inline constexpr const char* kNoComponents = "XXX-XXX-XXX";

class TComponentsPage : public TProjectPage
{
    Q_OBJECT
public:
    explicit TComponentsPage(QWidget* parent = nullptr);

    // One row per catalogue entry; the checks come from the task's non-empty ComList values.
    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // Stores the checked names (kNoComponents when none) and checks the catalogue to match.
    // Never refuses.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;

    QListWidget* ComList() const { return m_comList; }

private:
    QListWidget* m_comList = nullptr;
};

} // namespace qb::ui

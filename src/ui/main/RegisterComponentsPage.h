// Page 5: the component files that the installer registers (the task kTaskRegisterComponents), each with the
// flag that unregisters it automatically at uninstall; stored as the path, "/" and "1" or "0".
#pragma once

#include "ui/main/FileListPage.h"

namespace qb::ui {

class TRegisterComponentsPage : public TFileListPage
{
    Q_OBJECT
public:
    explicit TRegisterComponentsPage(QWidget* parent = nullptr);

    void ApplyTexts() override;

    void onAutoUnregisterClicked();   // the selected rows unregister automatically
    void onManualUnregisterClicked(); // the selected rows are unregistered by hand

protected:
    // "path/1" shows the path with yes; anything after "/" but "1", or no "/" at all, shows no.
    QStringList RowOfValue(const std::string& value) const override;
    std::string ValueOfRow(int row) const override;
    // A chosen file unregisters automatically.
    QStringList RowOfBrowsedFile(const QString& path) const override;

private:
    void SetSelectedFlags(bool automatic);

    QToolButton* m_speedButton39 = nullptr;
    QToolButton* m_speedButton40 = nullptr;
};

} // namespace qb::ui

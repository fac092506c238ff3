// The row editor of the run-after-install list: the description, program file, folder and
// parameters of one action, written back into the selected row of the list that opened it.
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb {
class CInstallProject;
}

namespace qb::ui {

class TReportList;

class TModifyRunAppInfo : public TBaseForm
{
    Q_OBJECT
public:
    // `list` is the opener's action list; the save writes into its selected row.
    TModifyRunAppInfo(const CInstallProject& project, TReportList* list, QWidget* owner = nullptr);

    // Save: checks the description (not empty) and the parameters, writes the row and closes;
    // false when a check refuses (the refused field has the focus).
    bool onSaveClicked();
    void onCloseClicked(); // close

    QComboBox* OperationDesc() const { return m_operationDesc; }
    QLineEdit* AppFile() const { return m_appFile; }
    QComboBox* WorkDir() const { return m_workDir; }
    QLineEdit* AppParam() const { return m_appParam; }

private:
    void ApplyTexts();

    QPointer<TReportList> m_list;
    QLabel* m_label1 = nullptr;
    QLabel* m_label2 = nullptr;
    QLabel* m_label3 = nullptr;
    QLabel* m_label4 = nullptr;
    QComboBox* m_operationDesc = nullptr;
    QLineEdit* m_appFile = nullptr;
    QComboBox* m_workDir = nullptr;
    QLineEdit* m_appParam = nullptr;
    QToolButton* m_speedButton2 = nullptr;
    QToolButton* m_speedButton3 = nullptr;
};

} // namespace qb::ui

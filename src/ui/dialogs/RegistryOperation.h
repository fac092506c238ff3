// The registry-entry dialog: one registry operation of the project is edited here. One window
// serves the whole run; closing hides it. A new entry starts with the root and sub key saved
// last, which the program remembers between runs.
#pragma once

#include "project/RegistryInfo.h"
#include "ui/dialogs/BaseForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb {
class CInstallProject;
}

namespace qb::ui {

// The program settings that remember the key of the entry saved last.
inline constexpr const char* kRememberedRootKey = "RegRootKey";
inline constexpr const char* kRememberedSubKey = "RegSubKey";

class TRegistryOperation : public TBaseForm
{
    Q_OBJECT
public:
    explicit TRegistryOperation(QWidget* owner = nullptr);
    ~TRegistryOperation() override;

    // The window made at program start; null before it or after it is gone.
    static TRegistryOperation* Instance();

    // Copies `info` into the dialog's record. A record with an empty root key name opens as a
    // new entry (defaults and the remembered key).
    void SetRegistryInfo(const CRegistryInfo& info);
    const CRegistryInfo& GetRegistryInfo() const { return m_info; }
    // The project whose bound folders the value list offers; not owned.
    void SetProject(const CInstallProject* project) { m_project = project; }
    // Runs after a save has closed the window; replaced by every opener.
    void SetSavedHandler(std::function<void()> handler) { m_onSaved = std::move(handler); }
    bool IsSaved() const { return m_saved; }

    // Save: checks the key, value name and value, stores them in the record, remembers the
    // key, sets the saved flag, closes and runs the saved handler. A refusal shows its message
    // (none for an empty key name) and focuses the field.
    void onSaveClicked();
    // Close without saving.
    void onCloseClicked();
    // Puts every control back to the values of a new entry.
    void ResetFields();

    QComboBox* RootKey() const { return m_rootKey; }
    QLineEdit* KeyName() const { return m_keyName; }
    QLineEdit* VarName() const { return m_varName; }
    QComboBox* Value() const { return m_value; }
    QComboBox* DataType() const { return m_dataType; }
    QComboBox* OperationType() const { return m_operationType; }
    QCheckBox* IsOnlyToKey() const { return m_isOnlyToKey; }
    QCheckBox* IsToDelete() const { return m_isToDelete; }

protected:
    void FormShow() override;
    void closeEvent(QCloseEvent* event) override;

private:
    void ApplyTexts();
    bool CheckInput();

    bool m_saved = false;
    CRegistryInfo m_info;
    const CInstallProject* m_project = nullptr;
    std::function<void()> m_onSaved;

    QLabel* m_lbRegKeyDesc = nullptr;
    QComboBox* m_rootKey = nullptr;
    QLineEdit* m_keyName = nullptr;
    QLabel* m_lbRegVarDesc = nullptr;
    QLineEdit* m_varName = nullptr;
    QLabel* m_lbRegVarValue = nullptr;
    QComboBox* m_value = nullptr;
    QLabel* m_lbRegValueType = nullptr;
    QComboBox* m_dataType = nullptr;
    QLabel* m_lbOperationType = nullptr;
    QComboBox* m_operationType = nullptr;
    QCheckBox* m_isOnlyToKey = nullptr;
    QLabel* m_lbOnlyChangeRegKey = nullptr;
    QCheckBox* m_isToDelete = nullptr;
    QLabel* m_lbAutoDelete = nullptr;
    QToolButton* m_speedButton4 = nullptr;
    QToolButton* m_speedButton5 = nullptr;
};

} // namespace qb::ui

// The install-path registry dialog: where the installer reads its default installation folder
// from and what it does when the value is missing. One window serves the whole run; closing
// hides it. The opener fills every control, shows it and takes the values back when saved.
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb::ui {

class TPathRegistrySetting : public TBaseForm
{
    Q_OBJECT
public:
    explicit TPathRegistrySetting(QWidget* owner = nullptr);
    ~TPathRegistrySetting() override;

    // The window made at program start; null before it or after it is gone.
    static TPathRegistrySetting* Instance();

    // Puts the Dialog texts into the caption, labels and buttons.
    void ApplyTexts();
    // Runs after a save has closed the window (the opener copies the values back); replaced
    // by every opener.
    void SetSavedHandler(std::function<void()> handler) { m_onSaved = std::move(handler); }
    bool IsSaved() const { return m_saved; }

    // Save: refuses a value the project file cannot hold (focus on it), else sets the saved
    // flag, closes and runs the saved handler. Close: clears the flag and closes.
    void btnSaveSettingClick();
    void btnCloseWindowClick();

    QCheckBox* IsLoadFromRegistry() const { return m_isLoadFromRegistry; }
    QComboBox* RootKey() const { return m_rootKey; }
    QLineEdit* KeyName() const { return m_keyName; }
    QLineEdit* VarName() const { return m_varName; }
    QCheckBox* IsStop() const { return m_isStop; }
    QLineEdit* InstallStopDesc() const { return m_installStopDesc; }

protected:
    void FormShow() override;

private:
    // Widens the caption column to its longest caption and moves the fields beside it.
    void FitCaptions();
    bool m_saved = false;
    std::function<void()> m_onSaved;

    QCheckBox* m_isLoadFromRegistry = nullptr;
    QLabel* m_label5 = nullptr;
    QLabel* m_label1 = nullptr;
    QComboBox* m_rootKey = nullptr;
    QLineEdit* m_keyName = nullptr;
    QLabel* m_label2 = nullptr;
    QLineEdit* m_varName = nullptr;
    QCheckBox* m_isStop = nullptr;
    QLabel* m_label4 = nullptr;
    QLabel* m_label3 = nullptr;
    QLineEdit* m_installStopDesc = nullptr;
    QToolButton* m_btnSaveSetting = nullptr;
    QToolButton* m_btnCloseWindow = nullptr;
};

} // namespace qb::ui

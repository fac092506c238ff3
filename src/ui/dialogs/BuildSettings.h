// The build-settings dialog: the compression method and level and the signing settings. They are
// program settings (the settings store's program key, read by the window and the command line
// alike), never part of a project.
#pragma once

#include "package/build/CodeSigning.h"
#include "package/build/SigningTrial.h"
#include "package/codec/CompressSettings.h"
#include "ui/dialogs/BaseForm.h"

#include <functional>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qb::ui {

// The certificate's password as typed or asked in this run: kept in memory only, never written.
struct SessionPassword
{
    std::string text;
    bool known = false;

    void Forget()
    {
        text.clear();
        known = false;
    }
};

class TBuildSettings : public TBaseForm
{
    Q_OBJECT
public:
    // `password` is the run's password (not owned, outlives the dialog); `stubPath` the stub
    // that the signing trial signs a copy of (empty: the program folder's).
    TBuildSettings(SessionPassword& password, const std::string& stubPath, QWidget* owner = nullptr);

    // Fills the controls from the program settings and the run's password.
    void Load();
    // The checks before a save, without side effects but the message of the first failure (the
    // focus then on its control): a certificate and a password file must be files, a
    // time-stamp address must be http or https, and neither goes without a certificate.
    bool Check();
    // Writes the program settings: a method or level equal to the default is removed, so the
    // program follows its default; empty signing fields are removed. The password goes to the
    // run's memory only. False, after a message, when the settings cannot be written.
    bool Save();
    // The buttons: Save (Check, Save, close), Close, and the signing trial, which runs the
    // signer off the GUI thread and shows its outcome through ShowTrial.
    void onSaveClicked();
    void onCloseClicked();
    void onTestSigningClicked();
    // The signing options the controls describe (the password from the password file, else
    // the typed one); false, with `error` set, when the password file cannot be read.
    bool OptionsFromControls(SigningOptions& options, std::string* error = nullptr) const;
    // Shows the outcome of a signing trial and enables the button again.
    void ShowTrial(const SigningTrial& trial);
    bool IsTrialRunning() const { return m_trialRunning; }
    // Runs after a trial's outcome is shown (tests).
    std::function<void()> onTrialShown;

    CompressMethod SelectedMethod() const;
    int SelectedLevel() const;

    QComboBox* MethodBox() const { return m_method; }
    QComboBox* LevelBox() const { return m_level; }
    QLineEdit* CertificateEdit() const { return m_certificate; }
    QLineEdit* PasswordFileEdit() const { return m_passwordFile; }
    QLineEdit* PasswordEdit() const { return m_password; }
    QLineEdit* TimestampEdit() const { return m_timestamp; }
    QToolButton* TestSigningButton() const { return m_testSigning; }
    QLabel* TrialLabel() const { return m_trialResult; }

private:
    void CreateControls();
    // Fills the level list with the range of `method`, its default marked, and selects `level`.
    void FillLevels(CompressMethod method, int level);
    void onMethodChanged();
    void BrowseCertificate();
    void BrowsePasswordFile();

    SessionPassword& m_session;
    std::string m_stubPath;
    bool m_trialRunning = false;

    QComboBox* m_method = nullptr;
    QComboBox* m_level = nullptr;
    QLabel* m_levelRange = nullptr;
    QLineEdit* m_certificate = nullptr;
    QLineEdit* m_passwordFile = nullptr;
    QLineEdit* m_password = nullptr;
    QLineEdit* m_timestamp = nullptr;
    QToolButton* m_testSigning = nullptr;
    QLabel* m_trialResult = nullptr;
};

} // namespace qb::ui

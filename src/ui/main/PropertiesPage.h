// Page 0: the project's properties (the task kTaskProperties): name, install folder and where the installer
// may read it from the registry, publisher, version, volume size, pictures, output folder,
// the program run before installing, the package icon and the installer languages.
#pragma once

#include "ui/main/ProjectPage.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QListWidget;
class QToolButton;

namespace qb::ui {

// Where the installer reads its default installation folder from (fields RegRootKey,
// RegSubKey, RegVarName, PathLoadFromRegistry, IsNoFoundStopInstall, InstallStopDesc).
struct InstallPathRegistrySettings
{
    QString rootKey;
    QString subKey;
    QString valueName;
    bool loadFromRegistry = false;
    bool stopIfNotFound = false;
    QString stopMessage;
};

// One field of the properties task and where the page keeps it: the text of an edit (by its
// object name), a text of the registry settings, or one of their flags stored as "1" or "0".
struct PropertyField
{
    std::uint8_t field = 0;
    const char* edit = nullptr;
    QString InstallPathRegistrySettings::*text = nullptr;
    bool InstallPathRegistrySettings::*flag = nullptr;
};

// The smallest volume size a package accepts: 900 KiB.
inline constexpr long long kMinimumVolumeSize = 921600;
// The size an installer icon must have: one 32 x 32 image with 256 colours.
inline constexpr long long kPackageIconSize = 2238;

class TPropertiesPage : public TProjectPage
{
    Q_OBJECT
public:
    explicit TPropertiesPage(QWidget* parent = nullptr);

    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // Refuses an empty required field, a character a file name cannot hold, a volume size that
    // is not a whole number of at least 921600 and an icon that is not 2238 bytes long.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;

    // Sets the install folder to "[Program Files]\" + the new name.
    void ProjectNameChange();
    // The pickers: a cancelled dialog changes nothing.
    void btnReadPathFromRegistryClick();
    void onAdPictureClicked();
    void onTopPictureClicked();
    void onOutputFolderClicked();
    void onBeforeInstallProgramClicked();
    void onPackageIconClicked();

    InstallPathRegistrySettings& RegistrySettings() { return m_registry; }
    const QStringList& LanguageCodes() const { return m_languageCodes; }
    QLineEdit* Edit(const char* name) const;
    QListWidget* LanguageList() const { return m_languageList; }

private:
    QLineEdit* AddEditRow(const char* label, const char* edit, const char* button);
    void ChooseFile(QLineEdit* edit, const QString& title, const QString& filter);
    bool CheckIconFile(const CInstallProject& project);
    void ResetRegistrySettings();
    void ShowValue(const PropertyField& shown, const std::string& value);
    std::string StoredValue(const PropertyField& stored) const;

    QStringList m_languageCodes; // one per LanguageList row
    InstallPathRegistrySettings m_registry;

    QLineEdit* m_projectName = nullptr;
    QLineEdit* m_installPath = nullptr;
    QLineEdit* m_companyDesc = nullptr;
    QLineEdit* m_productVersion = nullptr;
    QLineEdit* m_diskSize = nullptr;
    QLineEdit* m_adPicture = nullptr;
    QLineEdit* m_topFramePicture = nullptr;
    QLineEdit* m_outPutPath = nullptr;
    QLineEdit* m_provideForInstall = nullptr;
    QLineEdit* m_appFileIcon = nullptr;
    QListWidget* m_languageList = nullptr;
};

} // namespace qb::ui

// The table of interface text keys; the language files in data/Config must hold each one.
#include "texts/ResourceKeys.h"

#include <iterator>

namespace qb {
namespace {

using enum ResourceSection;

constexpr ResourceKey kKeys[] = {
    // Main menu captions. "Dialog" is the caption of the dialog-settings menu and shares
    // its name with the Dialog section, which is why the language files put Menu last.
    {Menu, "Project"},
    {Menu, "NewProject"},
    {Menu, "OpenProject"},
    {Menu, "ReOpenProject"},
    {Menu, "SaveProject"},
    {Menu, "SaveProjectAs"},
    {Menu, "BuildProject"},
    {Menu, "RunInstallApp"},
    {Menu, "Exit"},
    {Menu, "Dialog"},
    {Menu, "WelcomeDialog"},
    {Menu, "ReadmeDialog"},
    {Menu, "LicenseDialog"},
    {Menu, "ProgramFolderDialog"},
    {Menu, "InstallFolderDialog"},
    {Menu, "InstallFinishedDialog1"},
    {Menu, "InstallFinishedDialog2"},
    {Menu, "Help"},
    {Menu, "SoftwareReadme"},
    {Menu, "About"},
    {Menu, "GotoHomePage"},

    // Toolbar hints; "BuildProject" is also the caption of the build progress window.
    {ToolBar, "NewProject"},
    {ToolBar, "OpenProject"},
    {ToolBar, "SaveProject"},
    {ToolBar, "BuildProject"},
    {ToolBar, "Help"},

    // Display names of the tasks and tree nodes: "F" + task ID.
    {FunctionPanel, "F2001"},
    {FunctionPanel, "F2002"},
    {FunctionPanel, "F2003"},
    {FunctionPanel, "F2004"},
    {FunctionPanel, "F2006"},
    {FunctionPanel, "F2007"},
    {FunctionPanel, "F2008"},
    {FunctionPanel, "F2009"},
    {FunctionPanel, "F2010"},
    {FunctionPanel, "F2401"},
    {FunctionPanel, "F2402"},
    {FunctionPanel, "F2403"},
    {FunctionPanel, "F2404"},
    {FunctionPanel, "F2405"},
    {FunctionPanel, "F2406"},
    {FunctionPanel, "F2407"},
    {FunctionPanel, "F2408"},
    {FunctionPanel, "F2409"},
    {FunctionPanel, "F2410"},
    {FunctionPanel, "F2411"},
    {FunctionPanel, "F2412"},
    {FunctionPanel, "F2413"},
    {FunctionPanel, "F2414"},
    {FunctionPanel, "F2415"},

    // Window font and the display names of the installer languages of Config/Language.xml.
    {Dialog, "Font"},
    {Dialog, "L804"},
    {Dialog, "L404"},
    {Dialog, "L409"},
    {Dialog, "L411"},
    {Dialog, "L407"},
    {Dialog, "L40c"},
    // Input checks.
    {Dialog, "InputError"},
    {Dialog, "LineBreakError"},
    // Shared dialog buttons.
    {Dialog, "SaveSetting"},
    {Dialog, "CloseWindow"},
    // File dialog filters and titles.
    {Dialog, "InstallProjectFile"},
    {Dialog, "BitmapFile"},
    {Dialog, "ExecuteFile"},
    {Dialog, "IconFile"},
    {Dialog, "HtmlFile"},
    {Dialog, "PackageOutputPathSelect"},
    {Dialog, "AppSelect"},
    {Dialog, "AppIconSelect"},
    {Dialog, "UnInstallExAppSelect"},
    {Dialog, "LicenseFileSelect"},
    {Dialog, "ReadmeFileSelect"},
    {Dialog, "FolderSelect"},
    // Project properties page.
    {Dialog, "ProjectName"},
    {Dialog, "InstallPath"},
    {Dialog, "SoftwareCompany"},
    {Dialog, "SoftwareVersion"},
    {Dialog, "SubPackageSize"},
    {Dialog, "Bytes"},
    {Dialog, "ADPicture"},
    {Dialog, "TopPicture"},
    {Dialog, "PackageOutputPath"},
    {Dialog, "BeforeInstallExecute"},
    {Dialog, "PackageIconFilePath"},
    {Dialog, "LanguageSupport"},
    {Dialog, "ADPictureHint"},
    {Dialog, "TopPictureHint"},
    {Dialog, "BeforeInstallExecuteHint"},
    {Dialog, "PackageIconFilePathHint"},
    // Install path registry dialog (its caption is also the hint of the page's button).
    {Dialog, "ReadPathFromRegistry"},
    {Dialog, "ReadPathFromRegistry2"},
    {Dialog, "RootKeyName"},
    {Dialog, "RegVarName"},
    {Dialog, "StopInstallPrompt"},
    {Dialog, "ReadRegNoFoundStopInstall"},
    // Bound folders page and new-folder dialog.
    {Dialog, "FolderList"},
    {Dialog, "FolderDesc"},
    {Dialog, "FolderBindDesc"},
    {Dialog, "FolderViewHint"},
    {Dialog, "NewFolder"},
    {Dialog, "DeleteFolder"},
    {Dialog, "FolderBrowse"},
    {Dialog, "CreateFolder"},
    {Dialog, "FolderExist"},
    {Dialog, "CreateNewFolderTitle"},
    // Dialog list page.
    {Dialog, "DialogDesc"},
    {Dialog, "SettingBrowse"},
    {Dialog, "DialogBrowse"},
    // Shortcuts page, shortcut editor and icon list.
    {Dialog, "ProgramFolderDesc"},
    {Dialog, "ImportIconFile"},
    {Dialog, "FileLinkDesc"},
    {Dialog, "ProgramFile"},
    {Dialog, "FileLocation"},
    {Dialog, "Param"},
    {Dialog, "CreateToProgramFolder"},
    {Dialog, "CreateToDesktop"},
    {Dialog, "CreateToStartUp"},
    {Dialog, "CreateToQuickStart"},
    {Dialog, "OptionCreate"},
    {Dialog, "OptionCreate2"},
    {Dialog, "OptionCreateDesc"},
    {Dialog, "FileLinkPropertySetting"},
    {Dialog, "IconListSetting"},
    // List buttons and columns shared by the list pages and dialogs.
    {Dialog, "AddNewInfo"},
    {Dialog, "ModifyInfo"},
    {Dialog, "DeleteSelect"},
    {Dialog, "DeleteAll"},
    {Dialog, "FilePath"},
    // Component registration page.
    {Dialog, "AutoUnregisterState"},
    {Dialog, "AutoUnregister"},
    {Dialog, "HandUnregister"},
    // Registry page and registry-entry dialog.
    {Dialog, "RegKeyDesc"},
    {Dialog, "RegVarDesc"},
    {Dialog, "RegVarValue"},
    {Dialog, "OperationType"},
    {Dialog, "RegValueType"},
    {Dialog, "Write"},
    {Dialog, "Delete"},
    {Dialog, "String"},
    {Dialog, "Integer"},
    {Dialog, "Binary"},
    {Dialog, "RegistrySettingTitle"},
    {Dialog, "OnlyChangeRegKey"},
    {Dialog, "AutoDelete"},
    // Uninstall page.
    {Dialog, "UAddToAddRemovePanel"},
    {Dialog, "UAddToProgramFolder"},
    {Dialog, "UnInstallEx"},
    // File browser captions, one per kind of list.
    {Dialog, "AppFileSelect"},
    {Dialog, "AppComSelect"},
    {Dialog, "FontFileSelect"},
    {Dialog, "FileSelect"},
    {Dialog, "IconFileSelect"},
    // Installer page dialogs.
    {Dialog, "PictureInfo"},
    {Dialog, "PictureFile"},
    {Dialog, "ShowWelcomeDialog"},
    {Dialog, "WelcomePictureHint"},
    {Dialog, "LicenseInfo"},
    {Dialog, "LicenseFile"},
    {Dialog, "ShowLicenseDialog"},
    {Dialog, "ReadmeInfo"},
    {Dialog, "ReadmeFile"},
    {Dialog, "ShowReadmeDialog"},
    {Dialog, "ShowProgramFolderDialog"},
    {Dialog, "ShowInstallPathDialog"},
    {Dialog, "RebootDialogDesc1"},
    {Dialog, "RebootDialogDesc2"},
    {Dialog, "ShowRebootDialog"},
    // Run-after-install list dialog and its row editor.
    {Dialog, "ShellFileList"},
    {Dialog, "ShellFileDesc"},
    {Dialog, "ShowFinishedDialog"},
    {Dialog, "ModifyShellFileInfo"},
    // File browser.
    {Dialog, "GotoBack"},
    {Dialog, "Append"},
    {Dialog, "Finished"},
    {Dialog, "CurrentFolderDesc"},
    {Dialog, "Name"},
    {Dialog, "AllFolder"},
    // The hint beside a required input left empty, and the locale of Qt's own translations.
    {Dialog, "RequiredFieldHint"},
    {Dialog, "QtTranslations"},

    // Message box captions and shared words.
    {Message, "DefaultTitle"},
    {Message, "Error"},
    {Message, "TrueDesc"},
    {Message, "FalseDesc"},
    {Message, "MyProjectName"},
    // Input checks and the project properties page.
    {Message, "NumberValueError"},
    {Message, "ReInputPackageSize"},
    {Message, "PackageSizeNotWhole"},
    {Message, "ReadIconFileError"},
    {Message, "IconFileFormatError"},
    {Message, "AppInstallPathNoFound"},
    // Bound folders page.
    {Message, "DeleteFolderPrompt"},
    {Message, "DeleteTitle"},
    // Project file commands.
    {Message, "ProjectSaveMessage"},
    {Message, "ProjectSave"},
    // Closing over a page that cannot be stored; programs that cannot be started or opened.
    {Message, "DiscardPageChanges"},
    {Message, "InstallerStartError"},
    {Message, "DocumentOpenError"},
    // Build and its progress window.
    {Message, "BuildingDesc1"},
    {Message, "BuildingDesc2"},
    {Message, "StartBuildPackage"},
    {Message, "CancelBuild"},
    {Message, "RunAppButtonDesc"},
    {Message, "BuildPackageFinished"},
    {Message, "NeedInputCompanyName"},
    {Message, "NeedSelectSupportLanguage"},
    {Message, "CreatePackageError"},
    {Message, "NeedBindDir"},
    {Message, "ReadFileErrorDesc0"},
    {Message, "ReadFileErrorDesc1"},
    {Message, "ReadFileErrorDesc2"},
    {Message, "ImportLanguageError"},
    // Further failures that the build reports.
    {Message, "WritePackageError"},
    {Message, "DiskSizeError"},
    {Message, "InvalidSourceName"},
    {Message, "SourceKindError"},
    {Message, "SourceFolderError"},
    {Message, "FolderLoopError"},
    {Message, "ProjectNameError"},
    {Message, "SaveProjectFirst"},
    {Message, "SaveTempProjectError"},
    // Dialog page preview.
    {Message, "PreviewPictureError"},
};

} // namespace

const ResourceKey* GetKnownResourceKeys(size_t& count)
{
    count = std::size(kKeys);
    return kKeys;
}

} // namespace qb

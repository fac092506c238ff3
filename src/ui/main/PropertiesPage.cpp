// The project properties page.
#include "ui/main/PropertiesPage.h"

#include "common/PublicFunctions.h"
#include "package/build/BuildPreparation.h"
#include "package/build/PackagePreparation.h"
#include "platform/SettingsStore.h"
#include "project/DefaultTasks.h"
#include "project/InstallProject.h"
#include "project/SpecialFolders.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/PathRegistrySetting.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QToolButton>

#include <algorithm>
#include <charconv>

namespace qb::ui {
namespace {

// The most characters the volume size edit accepts.
constexpr int kDiskSizeLength = 12;
// The installer is NAME.exe and a Windows file name holds at most 255 UTF-16 units, which is
// what QLineEdit counts.
constexpr int kMaxProjectNameLength = 255 - 4;
// These three defaults, the cleared flags and the stop message text make up m_registry after
// ResetRegistrySettings.
const char* const kDefaultRootKey = "HKEY_LOCAL_MACHINE";
const char* const kDefaultSubKey = "\\Software\\SoftwareCompany\\MySoftware";
const char* const kDefaultValueName = "InstallPath";
// The program setting that receives the publisher text on every successful WriteToProject.
const char* const kPublisherSetting = "SoftCompanyDesc";

// Pairs a control's object name with the key of its text in the Dialog section.
struct ControlText
{
    const char* control;
    const char* key;
};
// ApplyTexts sets each of these labels' captions.
constexpr ControlText kLabelTexts[] = {
    {"lbProjectName", "ProjectName"},
    {"lbInstallPath", "InstallPath"},
    {"lbSoftwareCompany", "SoftwareCompany"},
    {"lbSoftwareVersion", "SoftwareVersion"},
    {"lbSubPackageSize", "SubPackageSize"},
    {"lbBytes", "Bytes"},
    {"lbADPicture", "ADPicture"},
    {"lbTopPicture", "TopPicture"},
    {"lbPackageOutputPath", "PackageOutputPath"},
    {"lbBeforeInstallExecute", "BeforeInstallExecute"},
    {"lbPackageIconFilePath", "PackageIconFilePath"},
    {"lbLanguageSupport", "LanguageSupport"},
};
// ApplyTexts sets these as tooltips, one of them on a button rather than an edit.
constexpr ControlText kHints[] = {
    {"AdPicture", "ADPictureHint"},
    {"TopFramePicture", "TopPictureHint"},
    {"ProvideForInstall", "BeforeInstallExecuteHint"},
    {"AppFileIcon", "PackageIconFilePathHint"},
    {"btnReadPathFromRegistry", "ReadPathFromRegistry"},
};

const char* Flag(bool value)
{
    // The same "1" and "0" that ShowValue reads back, where any value other than "1" counts as
    // false.
    return value ? "1" : "0";
}

// The fields of the properties task in their stored order (Language, which the language list
// holds, follows them) and where the page keeps each one.
const PropertyField kPropertyFields[] = {
    {.field = ftProjectName, .edit = "ProjectName"},
    {.field = ftInstallPath, .edit = "InstallPath"},
    {.field = ftPathLoadFromRegistry, .flag = &InstallPathRegistrySettings::loadFromRegistry},
    {.field = ftIsNoFoundStopInstall, .flag = &InstallPathRegistrySettings::stopIfNotFound},
    {.field = ftRegRootKey, .text = &InstallPathRegistrySettings::rootKey},
    {.field = ftRegSubKey, .text = &InstallPathRegistrySettings::subKey},
    {.field = ftRegVarName, .text = &InstallPathRegistrySettings::valueName},
    {.field = ftInstallStopDesc, .text = &InstallPathRegistrySettings::stopMessage},
    {.field = ftCompanyDesc, .edit = "CompanyDesc"},
    {.field = ftProductVersion, .edit = "ProductVersion"},
    {.field = ftDiskSize, .edit = "DiskSize"},
    {.field = ftAdPicture, .edit = "AdPicture"},
    {.field = ftTopFramePicture, .edit = "TopFramePicture"},
    {.field = ftOutPutPath, .edit = "OutPutPath"},
    {.field = ftProvideForInstall, .edit = "ProvideForInstall"},
    {.field = ftAppFileIcon, .edit = "AppFileIcon"},
};

// A linear search over kPropertyFields. It returns nullptr for a field the table does not hold,
// ftLanguage included, which LoadFromProject then handles on its own.
const PropertyField* FindPropertyField(std::uint8_t field)
{
    for (const PropertyField& entry : kPropertyFields)
        if (entry.field == field)
            return &entry;
    return nullptr;
}

// A whole decimal number, sign allowed; false for a fraction, an exponent or blanks.
bool ReadWholeNumber(const QString& text, long long& value)
{
    const std::string digits = FromQt(text);
    const char* end = digits.data() + digits.size();
    auto [next, error] = std::from_chars(digits.data(), end, value);
    // Both conditions are needed. For example, "1.5" parses up to the dot, so next stops short of
    // end. An empty text fails with an error, and so does a value too large for long long.
    return error == std::errc() && next == end;
}

} // namespace

// AddEditRow reads the layout back through layout(), so the grid must be installed before the
// first row is added.
TPropertiesPage::TPropertiesPage(QWidget* parent) : TProjectPage(kPropertiesPage, parent)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(10, 10, 10, 10);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(5);
    // Only the edit column widens with the page. The label and button columns keep their natural
    // widths.
    grid->setColumnStretch(1, 1);

    m_projectName = AddEditRow("lbProjectName", "ProjectName", nullptr);
    m_projectName->setMaxLength(kMaxProjectNameLength);
    m_installPath = AddEditRow("lbInstallPath", "InstallPath", "btnReadPathFromRegistry");
    m_companyDesc = AddEditRow("lbSoftwareCompany", "CompanyDesc", nullptr);
    m_productVersion = AddEditRow("lbSoftwareVersion", "ProductVersion", nullptr);
    m_productVersion->setText(QStringLiteral("1.0"));
    m_diskSize = AddEditRow("lbSubPackageSize", "DiskSize", nullptr);
    m_diskSize->setMaxLength(kDiskSizeLength);
    // The default stays well above kMinimumVolumeSize, so an untouched page passes the size
    // checks.
    m_diskSize->setText(QStringLiteral("671088640"));
    auto* bytes = new QLabel(this);
    bytes->setObjectName(QStringLiteral("lbBytes"));
    // rowCount() - 1 is the volume size row just added, so the unit label sits in that row's
    // button column.
    grid->addWidget(bytes, grid->rowCount() - 1, 2);
    m_adPicture = AddEditRow("lbADPicture", "AdPicture", "Button1");
    m_topFramePicture = AddEditRow("lbTopPicture", "TopFramePicture", "Button2");
    m_outPutPath = AddEditRow("lbPackageOutputPath", "OutPutPath", "Button3");
    m_provideForInstall = AddEditRow("lbBeforeInstallExecute", "ProvideForInstall", "Button4");
    m_appFileIcon = AddEditRow("lbPackageIconFilePath", "AppFileIcon", "Button6");

    auto* languages = new QLabel(this);
    languages->setObjectName(QStringLiteral("lbLanguageSupport"));
    const int row = grid->rowCount();
    grid->addWidget(languages, row, 0, Qt::AlignTop);
    m_languageList = new QListWidget(this);
    m_languageList->setObjectName(QStringLiteral("LanguageList"));
    grid->addWidget(m_languageList, row, 1, 1, 2);
    // The language list's row absorbs all spare height below the edit rows.
    grid->setRowStretch(row, 1);

    // This also fires on the setText in ShowValue, so loading a name overwrites the install path.
    // A loaded install path survives only because it comes after the name in the subtask, which is
    // the order WriteToProject stores them in.
    connect(m_projectName, &QLineEdit::textChanged, this, [this] { ProjectNameChange(); });
    // Pairs each picker's object name, as given to AddEditRow, with the member that handles its
    // click.
    const std::pair<const char*, void (TPropertiesPage::*)()> pickers[] = {
        {"btnReadPathFromRegistry", &TPropertiesPage::btnReadPathFromRegistryClick},
        {"Button1", &TPropertiesPage::onAdPictureClicked},
        {"Button2", &TPropertiesPage::onTopPictureClicked},
        {"Button3", &TPropertiesPage::onOutputFolderClicked},
        {"Button4", &TPropertiesPage::onBeforeInstallProgramClicked},
        {"Button6", &TPropertiesPage::onPackageIconClicked},
    };
    for (const auto& [name, handler] : pickers) {
        auto* button = findChild<QToolButton*>(QLatin1String(name));
        // The handler is copied into the lambda, so every button calls its own member on this
        // page.
        connect(button, &QToolButton::clicked, this, [this, h = handler] { (this->*h)(); });
    }
    // Fills m_registry before any load, so the settings dialog always opens with defaults.
    ResetRegistrySettings();
}

// Appends a row at rowCount(): a caption in column 0, the edit in column 1 and, only when a button
// name is given, a fixed-size "..." picker in column 2. The caption is the edit's buddy, so its
// mnemonic focuses the edit. The object names are how Edit, kPropertyFields and the constructor's
// findChild reach these controls later.
QLineEdit* TPropertiesPage::AddEditRow(const char* label, const char* edit, const char* button)
{
    auto* grid = static_cast<QGridLayout*>(layout());
    const int row = grid->rowCount();
    auto* caption = new QLabel(this);
    caption->setObjectName(QLatin1String(label));
    grid->addWidget(caption, row, 0);
    auto* field = new QLineEdit(this);
    field->setObjectName(QLatin1String(edit));
    caption->setBuddy(field);
    grid->addWidget(field, row, 1);
    if (button) {
        auto* picker = new QToolButton(this);
        picker->setObjectName(QLatin1String(button));
        picker->setText(QStringLiteral("..."));
        picker->setFixedSize(26, 22);
        grid->addWidget(picker, row, 2);
    }
    return field;
}

QLineEdit* TPropertiesPage::Edit(const char* name) const
{
    // The lookup is by object name, and findChild yields nullptr when no child edit has that name.
    return findChild<QLineEdit*>(QLatin1String(name));
}

void TPropertiesPage::ApplyTexts()
{
    // Controls not found are skipped, so a missing name leaves the rest of the texts applied.
    for (const ControlText& t : kLabelTexts)
        if (auto* label = findChild<QLabel*>(QLatin1String(t.control)))
            label->setText(Text(ResourceSection::Dialog, t.key));
    for (const ControlText& t : kHints)
        if (auto* control = findChild<QWidget*>(QLatin1String(t.control)))
            control->setToolTip(Text(ResourceSection::Dialog, t.key));
}

void TPropertiesPage::ResetRegistrySettings()
{
    // The members are listed in declaration order: rootKey, subKey, valueName, loadFromRegistry,
    // stopIfNotFound, stopMessage.
    m_registry = InstallPathRegistrySettings{QLatin1String(kDefaultRootKey),
                                             QLatin1String(kDefaultSubKey),
                                             QLatin1String(kDefaultValueName),
                                             false,
                                             false,
                                             Text(ResourceSection::Message, "AppInstallPathNoFound")};
}

void TPropertiesPage::LoadFromProject(CInstallProject& project, int&)
{
    // Only the language list, its codes and the registry settings are rebuilt here. The edits keep
    // their text unless the task holds a value for them.
    m_languageCodes.clear();
    ResetRegistrySettings();
    m_languageList->clear();
    CLanguageList& catalogue = project.GetLanguageList();
    // Copies the catalogue's check state onto the rows by index, which works because row i and
    // m_languageCodes[i] both come from catalogue entry i.
    auto checkRowsFromCatalogue = [&] {
        for (int i = 0; i < m_languageList->count(); ++i)
            m_languageList->item(i)->setCheckState(
                catalogue.IsChecked(static_cast<size_t>(i)) ? Qt::Checked : Qt::Unchecked);
    };
    for (size_t i = 0; i < catalogue.GetCount(); ++i) {
        auto* row = new QListWidgetItem(ToQt(GetLanguageCaption(catalogue.GetCode(i))), m_languageList);
        row->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        m_languageCodes << ToQt(catalogue.GetCode(i));
    }
    checkRowsFromCatalogue();

    const CTask* task = project.FindTask(kTaskProperties);
    // When there is no task, the rebuilt language list with the catalogue's own checks is all that
    // changes.
    if (!task)
        return;
    for (size_t s = 0; s < task->GetSubTaskCount(); ++s) {
        const CSubTask* subTask = task->GetSubTask(s);
        // Only stGetAllVar subtasks carry the property values. Subtasks of any other type are
        // passed over.
        if (subTask->GetType() != stGetAllVar)
            continue;
        for (size_t f = 0; f < subTask->GetFieldCount(); ++f) {
            const CTaskField* field = subTask->GetField(f);
            if (const PropertyField* shown = FindPropertyField(field->GetType())) {
                ShowValue(*shown, field->GetValue());
            } else if (field->GetType() == ftLanguage && !field->GetValue().empty()) {
                // This changes the project's catalogue during the load, not just the rows. The
                // rows are then re-synced from it.
                catalogue.CheckFromList(field->GetValue());
                checkRowsFromCatalogue();
                // Codes that match no language would leave none checked: all are then.
                if (catalogue.GetCheckedList().empty())
                    for (int i = 0; i < m_languageList->count(); ++i)
                        m_languageList->item(i)->setCheckState(Qt::Checked);
            }
        }
    }
}

void TPropertiesPage::ShowValue(const PropertyField& shown, const std::string& value)
{
    // Each table entry sets exactly one of edit, text or flag, which decides where the value goes.
    if (shown.edit) {
        QLineEdit* edit = Edit(shown.edit);
        const QString text = ToQt(value);
        // A longer name from a file is shown whole: cutting it here would lose it on the next save.
        if (edit == m_projectName)
            edit->setMaxLength(std::max(kMaxProjectNameLength, static_cast<int>(text.size())));
        edit->setText(text);
    } else if (shown.text)
        m_registry.*shown.text = ToQt(value);
    else if (shown.flag)
        m_registry.*shown.flag = value == "1";
}

std::string TPropertiesPage::StoredValue(const PropertyField& stored) const
{
    // An entry with neither edit nor text is a flag entry, so the last branch reads a flag.
    if (stored.edit)
        return FromQt(Edit(stored.edit)->text());
    if (stored.text)
        return FromQt(m_registry.*stored.text);
    return Flag(m_registry.*stored.flag);
}

bool TPropertiesPage::CheckIconFile(const CInstallProject& project)
{
    const std::string icon = FromQt(m_appFileIcon->text());
    // No icon is allowed and needs no file.
    if (icon.empty())
        return true;
    // A relative icon path is taken from the project's folder, as the build takes it.
    QFile file(ToQt(ResolveSourcePath(ProjectFolderOf(project), icon)));
    if (!file.open(QIODevice::ReadOnly)) {
        ShowMessageByKey(static_cast<QWidget*>(window()), "ReadIconFileError");
        return false;
    }
    // Only the exact byte count passes. For example, a 2239-byte file is refused with
    // IconFileFormatError.
    if (file.size() != kPackageIconSize) {
        ShowMessageByKey(static_cast<QWidget*>(window()), "IconFileFormatError");
        return false;
    }
    return true;
}

bool TPropertiesPage::WriteToProject(CInstallProject& project, int& subTaskCounter)
{
    bool anyChecked = false;
    // Before any check runs, a list with rows but none checked gets its first row checked. That
    // change stays even if a later check refuses.
    for (int i = 0; i < m_languageList->count(); ++i)
        anyChecked = anyChecked || m_languageList->item(i)->checkState() == Qt::Checked;
    if (m_languageList->count() > 0 && !anyChecked)
        m_languageList->item(0)->setCheckState(Qt::Checked);

    // Each edit in the first group must be filled in, while the edits in the second may be empty.
    // All of them are checked for characters a file name cannot hold. The first edit that fails
    // stops the write.
    for (QLineEdit* edit : {m_projectName, m_installPath, m_companyDesc, m_productVersion, m_diskSize})
        if (!CheckFileNameInput(edit, true))
            return false;
    for (QLineEdit* edit : {m_adPicture, m_topFramePicture, m_outPutPath, m_provideForInstall, m_appFileIcon})
        if (!CheckFileNameInput(edit, false))
            return false;
    if (!CheckNumberInput(m_diskSize))
        return false;
    long long size = 0;
    // For example, "900000" passes this check but fails the next one, since it is below 921600.
    if (!ReadWholeNumber(m_diskSize->text(), size)) {
        m_diskSize->setFocus();
        ShowMessageByKey(static_cast<QWidget*>(window()), "PackageSizeNotWhole");
        return false;
    }
    if (size < kMinimumVolumeSize) {
        m_diskSize->setFocus();
        ShowMessageByKey(static_cast<QWidget*>(window()), "ReInputPackageSize");
        return false;
    }
    if (!CheckIconFile(project))
        return false;

    QStringList checked;
    // Both bounds are checked, so a row without a matching code is never read. For example,
    // checked rows 0 and 2 give their two codes joined with a comma.
    for (int i = 0; i < m_languageList->count() && i < m_languageCodes.size(); ++i)
        if (m_languageList->item(i)->checkState() == Qt::Checked)
            checked << m_languageCodes[i];
    const std::string language = FromQt(checked.join(QLatin1Char(',')));
    // The text is empty only when no row is checked, which cannot happen once the list has rows.
    // In that case the catalogue keeps its checks.
    if (!language.empty())
        project.GetLanguageList().CheckFromList(language);

    // A new subtask takes the next ID from the counter and holds every table field in table order,
    // followed by ftLanguage.
    CSubTask values;
    values.SetID(NextSubTaskID(subTaskCounter));
    values.SetType(stGetAllVar);
    for (const PropertyField& stored : kPropertyFields)
        values.AddField(stored.field, StoredValue(stored));
    values.AddField(ftLanguage, language);
    CTask task;
    task.SetID(kTaskProperties);
    task.SetType(ttDataSetting);
    task.SetIsExec(false);
    task.AddSubTask(values);
    // The properties task is built afresh from this one subtask, so any other subtask it had is
    // not carried over.
    project.ReplaceTask(task);
    project.SetProjectName(FromQt(m_projectName->text()));
    WriteProgramSetting(kPublisherSetting, FromQt(m_companyDesc->text()));
    return true;
}

void TPropertiesPage::ProjectNameChange()
{
    // Runs on every change of the name, typed or set in code.
    m_installPath->setText(ToQt(DefaultInstallPath(FromQt(m_projectName->text()))));
}

void TPropertiesPage::ChooseFile(QLineEdit* edit, const QString& title, const QString& filter)
{
    // Focusing first leaves the edit active once the chooser closes.
    edit->setFocus();
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.title = title;
    request.filter = filter;
    QStringList chosen = GetFileChooser().Choose(window(), request);
    // Only the first chosen path is used. An empty result or an empty path leaves the edit
    // unchanged.
    if (!chosen.isEmpty() && !chosen.front().isEmpty())
        edit->setText(chosen.front());
}

void TPropertiesPage::onAdPictureClicked()
{
    ChooseFile(m_adPicture, {},
               Text(ResourceSection::Dialog, "BitmapFile") + QStringLiteral("(*.bmp)|*.bmp"));
}

void TPropertiesPage::onTopPictureClicked()
{
    ChooseFile(m_topFramePicture, {},
               Text(ResourceSection::Dialog, "BitmapFile") + QStringLiteral("(*.bmp)|*.bmp"));
}

void TPropertiesPage::onOutputFolderClicked()
{
    m_outPutPath->setFocus();
    // The folder browser starts at the folder already typed in.
    SetBrowseStartFolder(m_outPutPath->text());
    QString folder;
    if (BrowseForFolder(window(), Text(ResourceSection::Dialog, "PackageOutputPathSelect"), folder))
        m_outPutPath->setText(folder);
}

void TPropertiesPage::onBeforeInstallProgramClicked()
{
    ChooseFile(m_provideForInstall, Text(ResourceSection::Dialog, "AppSelect"),
               Text(ResourceSection::Dialog, "ExecuteFile") + QStringLiteral("|*.exe"));
}

void TPropertiesPage::onPackageIconClicked()
{
    ChooseFile(m_appFileIcon, Text(ResourceSection::Dialog, "AppIconSelect"),
               Text(ResourceSection::Dialog, "IconFile") + QStringLiteral("|*.ico"));
}

void TPropertiesPage::btnReadPathFromRegistryClick()
{
    m_installPath->setFocus();
    TPathRegistrySetting* dialog = TPathRegistrySetting::Instance();
    if (!dialog) // made at program start; a page used on its own makes it on first use
        dialog = new TPathRegistrySetting(window());
    dialog->ApplyTexts();
    // The dialog is filled from m_registry, so it shows what the page holds, defaults included.
    SelectComboItem(dialog->RootKey(), m_registry.rootKey);
    dialog->KeyName()->setText(m_registry.subKey);
    dialog->VarName()->setText(m_registry.valueName);
    dialog->IsStop()->setChecked(m_registry.stopIfNotFound);
    dialog->IsLoadFromRegistry()->setChecked(m_registry.loadFromRegistry);
    dialog->InstallStopDesc()->setText(m_registry.stopMessage);
    // The QPointer lets the handler do nothing if this page has been destroyed before the dialog
    // reports a save.
    QPointer<TPropertiesPage> page(this);
    // The values go back into m_registry only when this handler runs. Until then, edits in the
    // dialog do not reach the page.
    dialog->SetSavedHandler([page, dialog] {
        if (!page)
            return;
        InstallPathRegistrySettings& values = page->m_registry;
        values.rootKey = dialog->RootKey()->currentText();
        values.subKey = dialog->KeyName()->text();
        values.valueName = dialog->VarName()->text();
        values.stopIfNotFound = dialog->IsStop()->isChecked();
        values.loadFromRegistry = dialog->IsLoadFromRegistry()->isChecked();
        values.stopMessage = dialog->InstallStopDesc()->text();
    });
    dialog->ShowModal();
}

} // namespace qb::ui

// The build-settings dialog.
#include "ui/dialogs/BuildSettings.h"

#include "common/ProgramDir.h"
#include "package/PackageLayout.h"
#include "platform/FileSystem.h"
#include "platform/Path.h"
#include "platform/SettingsStore.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/widgets/FileChooser.h"
#include "ui/widgets/QtText.h"
#include "xml/TextReplace.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

#include <ctime>
#include <thread>

namespace qb::ui {
namespace {

// Looks the key up in the dialog section of the resource texts.
QString DialogText(std::string_view key)
{
    return Text(ResourceSection::Dialog, key);
}

// Fills the "[1]" placeholder of a message with `insert`; without an insert, the placeholder is
// replaced by nothing.
std::string MessageText(std::string_view key, std::string_view insert = {})
{
    return ReplaceAll(GetResourceText(ResourceSection::Message, key), "[1]", insert);
}

// Any method other than Solid is named as deflate. These names are both stored in the settings and
// used as the combo box's item data.
const char* MethodName(CompressMethod method)
{
    return method == CompressMethod::Solid ? kMethodSolidName : kMethodDeflateName;
}

// A setting equal to the program's default is removed, so that a later default applies.
bool StoreOrRemove(std::string_view name, const std::string& value, bool remove)
{
    // Returns the store's own result, so a failed removal counts as a failed write in Save.
    if (remove)
        return GetSettingsStore().RemoveValue(kProgramRegistryKey, name);
    return WriteProgramSetting(name, value);
}

QLineEdit* MakeEdit(QWidget* parent, const char* name)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setMinimumWidth(300);
    return edit;
}

bool IsWebAddress(const std::string& text)
{
    return text.rfind("http://", 0) == 0 || text.rfind("https://", 0) == 0;
}

} // namespace

// An empty stub path means the stub file in the program's own folder.
TBuildSettings::TBuildSettings(SessionPassword& password, const std::string& stubPath, QWidget* owner)
    : TBaseForm(owner), m_session(password),
      m_stubPath(stubPath.empty() ? JoinPath(GetProgramDir(), kStubFileName) : stubPath)
{
    setObjectName(QStringLiteral("BuildSettings"));
    setWindowTitle(DialogText("BuildSettingsTitle"));
    // The controls must exist before Load fills them.
    CreateControls();
    Load();
}

void TBuildSettings::CreateControls()
{
    auto* layout = new QVBoxLayout(this);
    // The top margin starts the content 12 pixels below the title line.
    layout->setContentsMargins(16, kTitleLineTop + 12, 16, 8);

    auto* note = MakeLabel(this, "lbProgramSettingsNote", {});
    note->setText(DialogText("ProgramSettingsNote"));
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* compression = new QGroupBox(DialogText("CompressionGroup"), this);
    compression->setObjectName(QStringLiteral("gbCompression"));
    auto* grid = new QGridLayout(compression);
    QLabel* methodLabel = MakeLabel(compression, "lbMethod", {});
    methodLabel->setText(DialogText("MethodLabel"));
    grid->addWidget(methodLabel, 0, 0);
    m_method = new QComboBox(compression);
    methodLabel->setBuddy(m_method);
    m_method->setObjectName(QStringLiteral("cbMethod"));
    // Items are added in a fixed order, Deflate then Solid. Each item's data is the method name
    // that SelectedMethod parses and Load finds with findData, and the default method's text is
    // wrapped in the DefaultMark template.
    for (CompressMethod method : {CompressMethod::Deflate, CompressMethod::Solid}) {
        QString name = DialogText(method == CompressMethod::Solid ? "MethodSolid" : "MethodDeflate");
        if (method == kDefaultCompressMethod)
            name = DialogText("DefaultMark").replace(QStringLiteral("[1]"), name);
        m_method->addItem(name, QLatin1String(MethodName(method)));
    }
    grid->addWidget(m_method, 0, 1);
    auto* deflate = MakeLabel(compression, "lbDeflateTradeOff", {});
    deflate->setText(DialogText("DeflateTradeOff"));
    auto* solid = MakeLabel(compression, "lbSolidTradeOff", {});
    solid->setText(DialogText("SolidTradeOff"));
    grid->addWidget(deflate, 1, 0, 1, 2);
    grid->addWidget(solid, 2, 0, 1, 2);
    m_levelRange = MakeLabel(compression, "lbLevel", {});
    grid->addWidget(m_levelRange, 3, 0);
    m_level = new QComboBox(compression);
    m_level->setObjectName(QStringLiteral("cbLevel"));
    m_levelRange->setBuddy(m_level);
    grid->addWidget(m_level, 3, 1);
    auto* levelNote = MakeLabel(compression, "lbLevelTradeOff", {});
    levelNote->setText(DialogText("LevelTradeOff"));
    grid->addWidget(levelNote, 4, 0, 1, 2);
    layout->addWidget(compression);
    // Connected only after the items are added, so filling the list does not reset the level. Load
    // blocks the signal on its own.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] { onMethodChanged(); });

    auto* signing = new QGroupBox(DialogText("SigningGroup"), this);
    signing->setObjectName(QStringLiteral("gbSigning"));
    auto* form = new QGridLayout(signing);
    struct Row
    {
        const char* label;
        const char* key;
        const char* edit;
        QLineEdit** field;
    };
    // Each row holds the label's object name, its text key, the edit's name, and the member that
    // receives the edit. A row's grid row is its place in this table, so the certificate is row 0
    // and the password file row 1, which the browse buttons below rely on.
    const Row rows[] = {
        {"lbCertificate", "SignCertificateLabel", "edCertificate", &m_certificate},
        {"lbPasswordFile", "SignPasswordFileLabel", "edPasswordFile", &m_passwordFile},
        {"lbPassword", "SignPasswordLabel", "edPassword", &m_password},
        {"lbTimestamp", "SignTimestampLabel", "edTimestamp", &m_timestamp},
    };
    int row = 0;
    for (const Row& r : rows) {
        QLabel* label = MakeLabel(signing, r.label, {});
        label->setText(DialogText(r.key));
        *r.field = MakeEdit(signing, r.edit);
        label->setBuddy(*r.field);
        form->addWidget(label, row, 0);
        form->addWidget(*r.field, row, 1);
        ++row;
    }
    m_password->setEchoMode(QLineEdit::Password);
    // The first member of each pair is the grid row, and the second a member function called
    // through this->*browse when the button is clicked.
    for (auto [edit, browse] : {std::pair{0, &TBuildSettings::BrowseCertificate},
                                std::pair{1, &TBuildSettings::BrowsePasswordFile}}) {
        QToolButton* button =
            MakeFlatButton(signing, edit == 0 ? "btnBrowseCertificate" : "btnBrowsePasswordFile", {});
        button->setText(DialogText("BrowseFile"));
        connect(button, &QToolButton::clicked, this, [this, browse] { (this->*browse)(); });
        form->addWidget(button, edit, 2);
    }
    auto* passwordNote = MakeLabel(signing, "lbPasswordNote", {});
    passwordNote->setText(DialogText("SignPasswordNote"));
    passwordNote->setWordWrap(true);
    // After the loop, row is 4: the note goes in row 4, the test button in row 5 and the result in
    // row 6.
    form->addWidget(passwordNote, row++, 0, 1, 3);
    m_testSigning = MakeFlatButton(signing, "btnTestSigning", {});
    m_testSigning->setText(DialogText("TestSigning"));
    connect(m_testSigning, &QToolButton::clicked, this, [this] { onTestSigningClicked(); });
    form->addWidget(m_testSigning, row++, 0);
    m_trialResult = MakeLabel(signing, "lbTrialResult", {});
    m_trialResult->setWordWrap(true);
    m_trialResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
    form->addWidget(m_trialResult, row, 0, 1, 3);
    layout->addWidget(signing);

    auto* buttons = new QHBoxLayout;
    QToolButton* save = MakeFlatButton(this, "btnSaveSetting", {});
    save->setText(DialogText("SaveSetting"));
    QToolButton* close = MakeFlatButton(this, "btnCloseWindow", {});
    close->setText(DialogText("CloseWindow"));
    connect(save, &QToolButton::clicked, this, [this] { onSaveClicked(); });
    connect(close, &QToolButton::clicked, this, [this] { onCloseClicked(); });
    buttons->addWidget(save);
    buttons->addStretch();
    buttons->addWidget(close);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // The width is the layout's preferred width, but never less than 480; the height follows the
    // layout.
    setFixedSize(sizeHint().expandedTo(QSize(480, 0)));
    ShowBottomLine(34);
}

void TBuildSettings::FillLevels(CompressMethod method, int level)
{
    // Blocks the level box's signals while it is cleared and refilled; the blocker lifts them
    // again when it goes out of scope.
    const QSignalBlocker quiet(m_level);
    m_level->clear();
    // Both ends of the range are included; the value is stored as item data for findData and
    // SelectedLevel.
    for (int value = MinCompressLevel(method); value <= MaxCompressLevel(method); ++value) {
        QString text = QString::number(value);
        if (value == DefaultCompressLevel(method))
            text = DialogText("DefaultMark").replace(QStringLiteral("[1]"), text);
        m_level->addItem(text, value);
    }
    m_level->setCurrentIndex(m_level->findData(level));
    // "[1]" and "[2]" in the label text become the lowest and highest level of the method.
    m_levelRange->setText(DialogText("LevelLabel")
                              .replace(QStringLiteral("[1]"), QString::number(MinCompressLevel(method)))
                              .replace(QStringLiteral("[2]"), QString::number(MaxCompressLevel(method))));
}

void TBuildSettings::onMethodChanged()
{
    // Each method has its own range; a changed method starts from its own default level.
    const CompressMethod method = SelectedMethod();
    FillLevels(method, DefaultCompressLevel(method));
}

CompressMethod TBuildSettings::SelectedMethod() const
{
    // Starts from the default, which is what the caller gets if ParseCompressMethod leaves the
    // value untouched.
    CompressMethod method = kDefaultCompressMethod;
    ParseCompressMethod(FromQt(m_method->currentData().toString()), method);
    return method;
}

int TBuildSettings::SelectedLevel() const
{
    return m_level->currentData().toInt();
}

void TBuildSettings::Load()
{
    const CompressMethod method = GetCompressMethod();
    {
        // Without the blocker, onMethodChanged would run here and select the method's default
        // level, which FillLevels would then have to overwrite. The stored level is selected
        // directly instead.
        const QSignalBlocker quiet(m_method);
        m_method->setCurrentIndex(m_method->findData(QLatin1String(MethodName(method))));
    }
    FillLevels(method, GetCompressLevel(method));
    m_certificate->setText(ToQt(ReadProgramSetting(kSignCertificateSetting)));
    m_passwordFile->setText(ToQt(ReadProgramSetting(kSignPasswordFileSetting)));
    m_timestamp->setText(ToQt(ReadProgramSetting(kSignTimestampSetting)));
    // The password field is filled only from a password already known in this run; nothing is read
    // from the settings.
    m_password->setText(m_session.known ? ToQt(m_session.text) : QString());
    m_trialResult->clear();
}

bool TBuildSettings::Check()
{
    // Shows the message, focuses the offending field and returns false, so each check below ends
    // with return refuse(...).
    auto refuse = [this](QLineEdit* field, const std::string& text) {
        ShowMessageBox(static_cast<QWidget*>(this), text, {}, false);
        field->setFocus();
        return false;
    };
    const std::string certificate = FromQt(m_certificate->text().trimmed());
    const std::string passwordFile = FromQt(m_passwordFile->text().trimmed());
    const std::string timestamp = FromQt(m_timestamp->text().trimmed());
    // Empty fields skip their check. The checks run in order, and only the first failure is
    // reported.
    if (!certificate.empty() && GetFileKind(certificate) != FileKind::Regular)
        return refuse(m_certificate, MessageText("FileNotRegularError", certificate));
    if (!passwordFile.empty() && GetFileKind(passwordFile) != FileKind::Regular)
        return refuse(m_passwordFile, MessageText("PasswordFileError", passwordFile));
    if (!timestamp.empty() && !IsWebAddress(timestamp))
        return refuse(m_timestamp, MessageText("TimestampUrlError", timestamp));
    // A password file, time-stamp address or typed password without a certificate is refused. The
    // password is tested untrimmed, so a field holding only spaces counts as filled.
    if (certificate.empty() && (!passwordFile.empty() || !timestamp.empty() || !m_password->text().isEmpty()))
        return refuse(m_certificate, MessageText("SigningNeedsCertificate"));
    return true;
}

bool TBuildSettings::Save()
{
    const CompressMethod method = SelectedMethod();
    const int level = SelectedLevel();
    const std::string certificate = FromQt(m_certificate->text().trimmed());
    const std::string passwordFile = FromQt(m_passwordFile->text().trimmed());
    const std::string timestamp = FromQt(m_timestamp->text().trimmed());
    // Each later write puts `written` on the right of &&, so every setting is still written after
    // an earlier failure. The result is false if any of them failed.
    bool written =
        StoreOrRemove(kCompressMethodSetting, MethodName(method), method == kDefaultCompressMethod);
    // The level is compared with the default of the method selected now. For example, a level
    // equal to the solid default is removed when solid is selected.
    written =
        StoreOrRemove(kCompressLevelSetting, std::to_string(level), level == DefaultCompressLevel(method)) &&
        written;
    written = StoreOrRemove(kSignCertificateSetting, certificate, certificate.empty()) && written;
    written = StoreOrRemove(kSignPasswordFileSetting, passwordFile, passwordFile.empty()) && written;
    written = StoreOrRemove(kSignTimestampSetting, timestamp, timestamp.empty()) && written;
    // The typed password stays in this run's memory; an emptied field forgets it.
    if (m_password->text().isEmpty())
        m_session.Forget();
    else
        m_session = SessionPassword{FromQt(m_password->text()), true};
    // The password is kept or forgotten above, even when the settings could not be written.
    if (!written)
        ShowMessageBox(static_cast<QWidget*>(this), MessageText("SettingsWriteError"), {}, false);
    return written;
}

void TBuildSettings::onSaveClicked()
{
    // The && short-circuits: Save runs only after Check passes, and the dialog closes only if Save
    // succeeds.
    if (Check() && Save())
        close();
}

void TBuildSettings::onCloseClicked()
{
    close();
}

bool TBuildSettings::OptionsFromControls(SigningOptions& options, std::string* error) const
{
    // Resets every field first, so nothing from the caller's earlier options remains.
    options = SigningOptions{};
    options.certificate = FromQt(m_certificate->text().trimmed());
    options.timestampUrl = FromQt(m_timestamp->text().trimmed());
    const std::string passwordFile = FromQt(m_passwordFile->text().trimmed());
    // A password file takes precedence over a typed password. The typed password is used as
    // entered, without trimming.
    if (!passwordFile.empty()) {
        if (!ReadPasswordFile(passwordFile, options.password, error))
            return false;
        options.passwordFile = passwordFile;
        options.hasPassword = true;
    } else if (!m_password->text().isEmpty()) {
        options.password = FromQt(m_password->text());
        options.hasPassword = true;
    }
    return true;
}

void TBuildSettings::onTestSigningClicked()
{
    // A trial already in flight ignores the click. Check shows its own message when it fails.
    if (m_trialRunning || !Check())
        return;
    // Check accepts an empty certificate when every signing field is empty, but a trial cannot
    // sign without one.
    if (m_certificate->text().trimmed().isEmpty()) {
        ShowMessageBox(static_cast<QWidget*>(this), MessageText("SigningNeedsCertificate"), {}, false);
        m_certificate->setFocus();
        return;
    }
    SigningOptions options;
    std::string error;
    // A password file that cannot be read is reported as a failed trial, and no thread is started.
    if (!OptionsFromControls(options, &error)) {
        SigningTrial failed;
        failed.error = error;
        ShowTrial(failed);
        return;
    }
    m_trialRunning = true;
    m_testSigning->setEnabled(false);
    m_trialResult->setText(DialogText("SigningTrialRunning"));
    // The signer may take a while (a time-stamp server answers over the network): it runs on a
    // thread of its own, and the dialog may close meanwhile, when the outcome goes nowhere.
    QPointer<TBuildSettings> self(this);
    // The options and the stub path are captured by value, so the thread never reads the dialog's
    // members. The dialog deletes itself on close, which nulls `self`.
    std::thread([self, options, stub = m_stubPath] {
        // The current time is passed in seconds since the epoch.
        SigningTrial trial = TrySigning(options, stub, static_cast<std::int64_t>(std::time(nullptr)));
        // A queued call on the application object runs the lambda on the GUI thread, where `self`
        // is tested before the result is used.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, trial] {
                if (self)
                    self->ShowTrial(trial);
            },
            Qt::QueuedConnection);
    }).detach();
}

void TBuildSettings::ShowTrial(const SigningTrial& trial)
{
    // Clearing the flag and enabling the button here, on the GUI thread, allows the next trial.
    m_trialRunning = false;
    m_testSigning->setEnabled(true);
    QStringList lines;
    lines << ToQt(trial.signedOk ? MessageText("SigningTrialPassed")
                                 : MessageText("SigningTrialFailed", trial.error));
    // The certificate details are listed only when the trial managed to read the certificate; the
    // check's warnings are added in either case.
    if (trial.certificateRead) {
        lines << ToQt(MessageText("CertificateSubject", trial.facts.subject));
        lines << ToQt(MessageText("CertificateValidUntil", trial.facts.notAfter));
        lines << ToQt(
            MessageText(trial.facts.codeSigning ? "CertificateForCode" : "CertificateNotForCodeUse"));
    }
    for (const std::string& warning : trial.check.warnings)
        lines << ToQt(warning);
    m_trialResult->setText(lines.join(QLatin1Char('\n')));
    // Tests use this callback to learn that the result has been shown.
    if (onTrialShown)
        onTrialShown();
}

void TBuildSettings::BrowseCertificate()
{
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.title = DialogText("SignCertificateLabel");
    // The filter is given as "description|patterns", in the FileRequest's format.
    request.filter = DialogText("CertificateFilter") + QStringLiteral("|*.pfx;*.p12");
    request.fileName = m_certificate->text();
    // An empty result means the choice was cancelled, and the field is left as it was. Otherwise
    // the first chosen path is taken.
    const QStringList chosen = GetFileChooser().Choose(this, request);
    if (!chosen.isEmpty())
        m_certificate->setText(chosen.front());
}

void TBuildSettings::BrowsePasswordFile()
{
    FileRequest request;
    request.kind = FileRequest::Kind::Open;
    request.title = DialogText("SignPasswordFileLabel");
    request.fileName = m_passwordFile->text();
    const QStringList chosen = GetFileChooser().Choose(this, request);
    if (!chosen.isEmpty())
        m_passwordFile->setText(chosen.front());
}

} // namespace qb::ui

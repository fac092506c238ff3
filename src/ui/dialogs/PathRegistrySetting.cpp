// The install-path registry dialog.
#include "ui/dialogs/PathRegistrySetting.h"

#include "project/RegistryInfo.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include <algorithm>
#include <initializer_list>

namespace qb::ui {
namespace {

// Holds the first dialog constructed. The constructor sets it only while it is empty, and the
// destructor clears it only when it points at that same dialog. A later dialog therefore never
// takes over, and Instance() returns null once the first one is destroyed.
TPathRegistrySetting*& Current()
{
    static TPathRegistrySetting* dialog = nullptr;
    return dialog;
}

// With the design width of 82, fields start at 16 + 82 + 2 = 100 and end at 340. This matches the
// geometry given in the constructor.
constexpr int kCaptionLeft = 16;
constexpr int kCaptionWidth = 82;
constexpr int kFieldRight = 340;

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QRect& geometry)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setGeometry(geometry);
    return edit;
}

} // namespace

TPathRegistrySetting::TPathRegistrySetting(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("PathRegistrySetting"));
    // Closing only hides the window, so the one instance and the values in its controls live on
    // between openings.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(356, 260);

    m_isLoadFromRegistry = MakeCheckBox(this, "IsLoadFromRegistry", QPoint(16, 44));
    m_isLoadFromRegistry->setChecked(true);
    m_label5 = new TToggleLabel(m_isLoadFromRegistry, this);
    m_label5->setObjectName(QStringLiteral("Label5"));
    m_label5->setGeometry(38, 43, 304, 18);

    m_label1 = MakeLabel(this, "Label1", QRect(16, 74, 82, 18));
    m_rootKey = new QComboBox(this);
    m_rootKey->setObjectName(QStringLiteral("RootKey"));
    m_rootKey->setGeometry(100, 71, 240, 22);
    // The combo lists kRegistryRoots in order, so kDefaultRootKeyIndex selects an entry only when
    // it lies within that list.
    for (const RegistryRoot& root : kRegistryRoots)
        m_rootKey->addItem(QLatin1String(root.name));
    m_rootKey->setCurrentIndex(kDefaultRootKeyIndex);
    m_keyName = MakeEdit(this, "KeyName", QRect(100, 98, 240, 22));

    m_label2 = MakeLabel(this, "Label2", QRect(16, 130, 82, 18));
    m_varName = MakeEdit(this, "VarName", QRect(100, 127, 240, 22));

    m_isStop = MakeCheckBox(this, "IsStop", QPoint(16, 160));
    m_isStop->setChecked(true);
    m_label4 = new TToggleLabel(m_isStop, this);
    m_label4->setObjectName(QStringLiteral("Label4"));
    m_label4->setGeometry(38, 155, 304, 32);
    m_label4->setWordWrap(true);

    m_label3 = MakeLabel(this, "Label3", QRect(16, 198, 82, 18));
    m_installStopDesc = MakeEdit(this, "InstallStopDesc", QRect(100, 195, 240, 22));

    m_btnSaveSetting = MakeFlatButton(this, "btnSaveSetting", QRect(8, 233, 81, 22));
    // 356 - 8 - 81 = 267 gives the close button the same 8-pixel margin on the right that the save
    // button has on the left.
    m_btnCloseWindow = MakeFlatButton(this, "btnCloseWindow", QRect(356 - 8 - 81, 233, 81, 22));
    connect(m_btnSaveSetting, &QToolButton::clicked, this, [this] { btnSaveSettingClick(); });
    connect(m_btnCloseWindow, &QToolButton::clicked, this, [this] { btnCloseWindowClick(); });

    ShowBottomLine(32);
    ApplyTexts();
    if (!Current())
        Current() = this;
}

TPathRegistrySetting::~TPathRegistrySetting()
{
    if (Current() == this)
        Current() = nullptr;
}

TPathRegistrySetting* TPathRegistrySetting::Instance()
{
    return Current();
}

void TPathRegistrySetting::ApplyTexts()
{
    setWindowTitle(Text(ResourceSection::Dialog, "ReadPathFromRegistry"));
    m_label5->setText(Text(ResourceSection::Dialog, "ReadPathFromRegistry2"));
    m_label1->setText(Text(ResourceSection::Dialog, "RootKeyName"));
    m_label2->setText(Text(ResourceSection::Dialog, "RegVarName"));
    m_label3->setText(Text(ResourceSection::Dialog, "StopInstallPrompt"));
    m_label4->setText(Text(ResourceSection::Dialog, "ReadRegNoFoundStopInstall"));
    m_btnSaveSetting->setText(Text(ResourceSection::Dialog, "SaveSetting"));
    m_btnCloseWindow->setText(Text(ResourceSection::Dialog, "CloseWindow"));
    FitCaptions();
}

// If the longest caption measures 100 pixels, the width becomes 102, the fields start at 16 + 102
// + 2 = 120, and each field is 220 wide. Shorter captions keep the width at 82.
void TPathRegistrySetting::FitCaptions()
{
    // The captions keep their design width unless a language needs more; the fields beside
    // them start after the longest one and keep their right edge.
    int width = kCaptionWidth;
    for (QLabel* caption : {m_label1, m_label2, m_label3})
        width = std::max(width, caption->fontMetrics().horizontalAdvance(caption->text()) + 2);
    for (QLabel* caption : {m_label1, m_label2, m_label3})
        caption->resize(width, caption->height());
    const int left = kCaptionLeft + width + 2;
    // The list is spelled out because a combo box and line edits have no common type for a plain
    // braced list, unlike the three labels above.
    for (QWidget* field : std::initializer_list<QWidget*>{m_rootKey, m_keyName, m_varName, m_installStopDesc})
        field->setGeometry(left, field->y(), kFieldRight - left, field->height());
}

// Each showing clears the saved flag, so only a save made during this showing counts. Each field
// is scrolled back to its start so long values show their beginning.
void TPathRegistrySetting::FormShow()
{
    TBaseForm::FormShow();
    m_saved = false;
    for (QLineEdit* edit : {m_keyName, m_varName, m_installStopDesc})
        edit->setCursorPosition(0);
}

// The first refused field stops the save; the fields after it are not checked. The flag is set
// before closing and the handler runs after it, so the handler sees IsSaved() as true on a closed
// window.
void TPathRegistrySetting::btnSaveSettingClick()
{
    // The values go into the project file, which holds neither "<" nor line breaks.
    for (QLineEdit* edit : {m_keyName, m_varName, m_installStopDesc})
        if (!CheckStorableInput(edit))
            return;
    m_saved = true;
    close();
    // Without a handler, a save only sets the flag and closes.
    if (m_onSaved)
        m_onSaved();
}

void TPathRegistrySetting::btnCloseWindowClick()
{
    m_saved = false;
    close();
}

} // namespace qb::ui

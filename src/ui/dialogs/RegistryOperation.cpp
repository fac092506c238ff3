// The registry-entry dialog.
#include "ui/dialogs/RegistryOperation.h"

#include "common/PublicFunctions.h"
#include "platform/SettingsStore.h"
#include "project/InstallProject.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>

namespace qb::ui {
namespace {

// The dialog's fixed size. The Save and Close buttons are placed from it: both sit 27 pixels above
// the bottom edge, and Close starts at x = 498 − 8 − 81 = 409, which keeps it 8 pixels from the
// right edge.
constexpr int kWidth = 498;
constexpr int kHeight = 174;

// Slot for the one window that Instance() hands out. It is a function-local static, so it starts
// null and exists before any dialog is built.
TRegistryOperation*& Current()
{
    static TRegistryOperation* dialog = nullptr;
    return dialog;
}

// Only the value combo is built editable; the root key, data type and operation lists offer fixed
// choices.
QComboBox* MakeCombo(QWidget* parent, const char* name, const QRect& geometry, bool editable)
{
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QLatin1String(name));
    combo->setGeometry(geometry);
    combo->setEditable(editable);
    return combo;
}

} // namespace

TRegistryOperation::TRegistryOperation(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("RegistryOperation"));
    // Closing must not free the window: Instance() keeps pointing at it, and each later opening
    // shows this same object again.
    setAttribute(Qt::WA_DeleteOnClose, false);
    resize(kWidth, kHeight);

    m_lbRegKeyDesc = MakeLabel(this, "lbRegKeyDesc", QRect(14, 44, 76, 18));
    m_rootKey = MakeCombo(this, "RootKey", QRect(92, 41, 168, 22), false);
    // The root list follows kRegistryRoots in order, so kDefaultRootKeyIndex in ResetFields is an
    // index into that table, and FormShow selects roots by these names.
    for (const RegistryRoot& root : kRegistryRoots)
        m_rootKey->addItem(QLatin1String(root.name));
    m_keyName = new QLineEdit(this);
    m_keyName->setObjectName(QStringLiteral("KeyName"));
    m_keyName->setGeometry(266, 41, 218, 22);

    m_lbRegVarDesc = MakeLabel(this, "lbRegVarDesc", QRect(14, 72, 76, 18));
    m_varName = new QLineEdit(this);
    m_varName->setObjectName(QStringLiteral("VarName"));
    m_varName->setGeometry(92, 69, 150, 22);
    m_lbRegVarValue = MakeLabel(this, "lbRegVarValue", QRect(252, 72, 76, 18));
    m_value = MakeCombo(this, "Value", QRect(330, 69, 154, 22), true);
    m_value->setMaxVisibleItems(16);
    m_value->setInsertPolicy(QComboBox::NoInsert);

    m_lbRegValueType = MakeLabel(this, "lbRegValueType", QRect(14, 100, 76, 18));
    m_dataType = MakeCombo(this, "DataType", QRect(92, 97, 150, 22), false);
    m_lbOperationType = MakeLabel(this, "lbOperationType", QRect(252, 100, 76, 18));
    m_operationType = MakeCombo(this, "OperationType", QRect(330, 97, 154, 22), false);

    m_isOnlyToKey = MakeCheckBox(this, "IsOnlyToKey", QPoint(92, 124));
    m_lbOnlyChangeRegKey = new TToggleLabel(m_isOnlyToKey, this);
    m_lbOnlyChangeRegKey->setObjectName(QStringLiteral("lbOnlyChangeRegKey"));
    m_lbOnlyChangeRegKey->setGeometry(112, 124, 140, 18);
    m_isToDelete = MakeCheckBox(this, "IsToDelete", QPoint(330, 124));
    m_lbAutoDelete = new TToggleLabel(m_isToDelete, this);
    m_lbAutoDelete->setObjectName(QStringLiteral("lbAutoDelete"));
    m_lbAutoDelete->setGeometry(350, 124, 140, 18);

    m_speedButton4 = MakeFlatButton(this, "SpeedButton4", QRect(8, kHeight - 27, 81, 22));
    m_speedButton5 = MakeFlatButton(this, "SpeedButton5", QRect(kWidth - 8 - 81, kHeight - 27, 81, 22));
    connect(m_speedButton4, &QToolButton::clicked, this, [this] { onSaveClicked(); });
    connect(m_speedButton5, &QToolButton::clicked, this, [this] { onCloseClicked(); });

    ShowBottomLine(32);
    // The labels get their texts before the type lists are filled. ApplyTexts does not touch the
    // list entries, which come from GetRegistryOptionText only here.
    ApplyTexts();
    // The item's position is what gets stored as the data type. CheckInput compares the position
    // with rdtInteger, so the integer entry must sit at that index. Here that is roString at 0,
    // roInteger at 1 and roBinary at 2.
    for (int option : {roString, roInteger, roBinary})
        m_dataType->addItem(ToQt(GetRegistryOptionText(option)));
    // Likewise the position, 0 for roWrite and 1 for roDelete, is saved as the operation type.
    for (int option : {roWrite, roDelete})
        m_operationType->addItem(ToQt(GetRegistryOptionText(option)));
    // ResetFields selects index 0 in the type lists, so it has to run after they are filled.
    ResetFields();
    // Only the first window built registers. A later one never replaces it, and the destructor
    // clears the slot only when the registered window goes.
    if (!Current())
        Current() = this;
}

TRegistryOperation::~TRegistryOperation()
{
    if (Current() == this)
        Current() = nullptr;
}

TRegistryOperation* TRegistryOperation::Instance()
{
    return Current();
}

void TRegistryOperation::ApplyTexts()
{
    setWindowTitle(Text(ResourceSection::Dialog, "RegistrySettingTitle"));
    m_lbRegKeyDesc->setText(Text(ResourceSection::Dialog, "RegKeyDesc"));
    m_lbRegVarDesc->setText(Text(ResourceSection::Dialog, "RegVarDesc"));
    m_lbRegVarValue->setText(Text(ResourceSection::Dialog, "RegVarValue"));
    m_lbRegValueType->setText(Text(ResourceSection::Dialog, "RegValueType"));
    m_lbOperationType->setText(Text(ResourceSection::Dialog, "OperationType"));
    m_lbOnlyChangeRegKey->setText(Text(ResourceSection::Dialog, "OnlyChangeRegKey"));
    m_lbAutoDelete->setText(Text(ResourceSection::Dialog, "AutoDelete"));
    m_speedButton4->setText(Text(ResourceSection::Dialog, "SaveSetting"));
    m_speedButton5->setText(Text(ResourceSection::Dialog, "CloseWindow"));
}

// Only the record changes here. The controls take it up on the next FormShow.
void TRegistryOperation::SetRegistryInfo(const CRegistryInfo& info)
{
    m_info.CopyFrom(info);
}

// Leaves m_info untouched, so a reset clears the form without forgetting the record loaded by
// SetRegistryInfo.
void TRegistryOperation::ResetFields()
{
    m_rootKey->setCurrentIndex(kDefaultRootKeyIndex);
    m_keyName->clear();
    m_varName->clear();
    m_value->setEditText(QString());
    m_dataType->setCurrentIndex(0);
    m_operationType->setCurrentIndex(0);
    m_isOnlyToKey->setChecked(false);
    m_isToDelete->setChecked(true);
}

// Runs on every showing of the reused window. The value list is therefore rebuilt each time from
// the current project's bound folders, and an empty item is always last, even with no project set.
void TRegistryOperation::FormShow()
{
    TBaseForm::FormShow();
    m_value->clear();
    if (m_project) {
        std::vector<std::string> tokens;
        m_project->GetBoundFolders(tokens, true);
        for (const std::string& token : tokens)
            m_value->addItem(ToQt(token));
    }
    m_value->addItem(QString());
    // The drop-down opens as wide as its longest folder, even where the field is narrower.
    m_value->view()->setMinimumWidth(m_value->view()->sizeHintForColumn(0) +
                                     m_value->view()->verticalScrollBar()->sizeHint().width());
    // The base grew the window by one pixel; the same window is shown again and again.
    resize(width(), height() - 1);
    // Cleared on each showing so that IsSaved reports only this opening. closeEvent relies on it
    // to throw away edits that were not saved.
    m_saved = false;

    // An empty root key marks a new entry. The controls are reset, and the key saved last is read
    // from the program settings. That key goes into both the record and the controls, so the
    // record holds it even if the window is then closed without saving.
    if (m_info.GetRootKey().empty()) {
        ResetFields();
        const std::string root = ReadProgramSetting(kRememberedRootKey);
        const std::string subKey = ReadProgramSetting(kRememberedSubKey);
        m_info.SetKey(root, subKey);
        SelectComboItem(m_rootKey, ToQt(root));
        m_keyName->setText(ToQt(subKey));
    } else {
        SelectComboItem(m_rootKey, ToQt(m_info.GetRootKey()));
        m_keyName->setText(ToQt(m_info.GetSubKey()));
        m_varName->setText(ToQt(m_info.GetValueName()));
        m_value->setEditText(ToQt(m_info.GetValueText()));
        // A stored type outside the lists shows no item and is kept as it is when saved.
        m_dataType->setCurrentIndex(m_info.GetDataType() < m_dataType->count() ? m_info.GetDataType() : -1);
        m_operationType->setCurrentIndex(
            m_info.GetOperationType() < m_operationType->count() ? m_info.GetOperationType() : -1);
        m_isOnlyToKey->setChecked(m_info.IsOnlyToKey());
        m_isToDelete->setChecked(m_info.IsToDelete());
    }
    // Scrolls each field back to its start so the beginning of a long key path or value is what
    // shows.
    for (QLineEdit* edit : {m_keyName, m_varName, m_value->lineEdit()})
        edit->setCursorPosition(0);
    (m_keyName->text().isEmpty() ? static_cast<QWidget*>(m_keyName) : m_varName)->setFocus();
}

bool TRegistryOperation::CheckInput()
{
    // The key name is always checked. The value-name and integer checks apply only when the entry
    // is not limited to the key.
    if (!CheckFileNameInput(m_keyName, true))
        return false;
    const QString value = m_value->currentText();
    if (!m_isOnlyToKey->isChecked()) {
        if (!CheckFileNameInput(m_varName, false))
            return false;
        // Example: with the Integer type selected and the value "12a", IsNumberText fails, the
        // value field gets focus and the number error is shown. With only-to-key checked, the same
        // input passes this step.
        if (m_dataType->currentIndex() == rdtInteger && !IsNumberText(FromQt(value))) {
            m_value->setFocus();
            ShowMessageByKey(static_cast<QWidget*>(this), "NumberValueError");
            return false;
        }
    }
    // Unchecked or not, the value name and value are stored in the project file.
    return CheckStorableInput(m_varName) && CheckStorableInput(m_value, value);
}

void TRegistryOperation::onSaveClicked()
{
    if (!CheckInput())
        return;
    // The root key is stored by its display name from kRegistryRoots, not by its index.
    m_info.SetKey(FromQt(m_rootKey->currentText()), FromQt(m_keyName->text()));
    m_info.SetValueName(FromQt(m_varName->text()));
    m_info.SetValueText(FromQt(m_value->currentText()));
    // An index of −1 means FormShow found a stored type outside the list; skipping the setter
    // keeps that stored value.
    if (m_dataType->currentIndex() >= 0)
        m_info.SetDataType(m_dataType->currentIndex());
    if (m_operationType->currentIndex() >= 0)
        m_info.SetOperationType(m_operationType->currentIndex());
    m_info.SetFlags(m_isOnlyToKey->isChecked(), m_isToDelete->isChecked());

    // These are the values FormShow reads back to prefill the next new entry, in this run or a
    // later one.
    WriteProgramSetting(kRememberedRootKey, m_info.GetRootKey());
    WriteProgramSetting(kRememberedSubKey, m_info.GetSubKey());
    m_saved = true;
    // Save closes before the handler runs. closeEvent sees m_saved set and keeps the fields, and
    // the handler finds IsSaved() true and the updated record in GetRegistryInfo().
    close();
    if (m_onSaved)
        m_onSaved();
}

void TRegistryOperation::onCloseClicked()
{
    close();
}

// This applies to every close, including the window's own close button. Without a save, the
// controls return to new-entry values, but m_info keeps whatever it held.
void TRegistryOperation::closeEvent(QCloseEvent* event)
{
    if (!m_saved)
        ResetFields();
    // Hidden, not freed: the same window serves the whole run.
    event->accept();
}

} // namespace qb::ui

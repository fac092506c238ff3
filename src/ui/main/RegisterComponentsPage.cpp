// The component registration page.
#include "ui/main/RegisterComponentsPage.h"

#include "common/PublicFunctions.h"
#include "project/DefaultTasks.h"
#include "texts/TextHelpers.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ReportList.h"
#include "ui/widgets/QtText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QToolButton>

#include <algorithm>

namespace qb::ui {
namespace {

// The page id and the task it stores come first; the remaining fields are object names, design
// texts and values that TFileListPage reads.
const TFileListPage::Config kConfig = {
    kRegisterComponentsPage,
    kTaskRegisterComponents,
    "AppComFileList",
    "SpeedButton17",
    "添加程序(&A)",
    "SpeedButton18",
    "SpeedButton19",
    "AppComSelect",
    2,
    8,
};
// Column 1 holds the yes/no unregister flag; column 0 holds the path.
constexpr int kFlagColumn = 1;
constexpr int kPathWidth = 445;
constexpr int kFlagWidth = 70;
constexpr int kTitlePadding = 16; // the header's margins around a title

} // namespace

TRegisterComponentsPage::TRegisterComponentsPage(QWidget* parent) : TFileListPage(kConfig, parent)
{
    // Both columns start at their design widths. ApplyTexts may later move width from the path
    // column to the flag column.
    List()->SetColumns({{DesignText("文件路径"), kPathWidth}, {DesignText("自动卸载"), kFlagWidth}});
    m_speedButton39 = MakeTextButton(this, "SpeedButton39", DesignText("自动卸载(&A)"));
    m_speedButton40 = MakeTextButton(this, "SpeedButton40", DesignText("手动卸载(&H)"));
    // Before the stretch: the unregister buttons stand apart from the list buttons.
    ButtonRow()->insertWidget(0, m_speedButton39);
    ButtonRow()->insertWidget(1, m_speedButton40);
    connect(m_speedButton39, &QToolButton::clicked, this, [this] { onAutoUnregisterClicked(); });
    connect(m_speedButton40, &QToolButton::clicked, this, [this] { onManualUnregisterClicked(); });
    ApplyTexts();
}

void TRegisterComponentsPage::ApplyTexts()
{
    // The base class sets its texts first. This page then sets the flag title and the two buttons
    // it adds.
    TFileListPage::ApplyTexts();
    const QString flagTitle = Text(ResourceSection::Dialog, "AutoUnregisterState");
    List()->SetColumnTitle(kFlagColumn, flagTitle);
    // The flag column grows to its title when a language needs it; the path column gives the room.
    const int flagWidth =
        std::max(kFlagWidth, List()->header()->fontMetrics().horizontalAdvance(flagTitle) + kTitlePadding);
    List()->setColumnWidth(kFlagColumn, flagWidth);
    // The two columns keep their combined 515 pixels. For example, a title measuring 90 pixels
    // gives flagWidth = max(70, 106) = 106, and the path column becomes 445 + 70 - 106 = 409.
    List()->setColumnWidth(0, kPathWidth + kFlagWidth - flagWidth);
    m_speedButton39->setText(Text(ResourceSection::Dialog, "AutoUnregister"));
    m_speedButton40->setText(Text(ResourceSection::Dialog, "HandUnregister"));
}

QStringList TRegisterComponentsPage::RowOfValue(const std::string& value) const
{
    // The value is split at the first "/". For example, "a.dll/1" gives slash 5, path "a.dll" and
    // yes. "a.dll/" has nothing after the slash, so the size check makes it no.
    const size_t slash = value.find('/');
    if (slash == std::string::npos)
        return {ToQt(value), ToQt(BoolText(false))};
    const bool automatic = slash + 1 < value.size() && value[slash + 1] == '1';
    return {ToQt(value.substr(0, slash)), ToQt(BoolText(automatic))};
}

std::string TRegisterComponentsPage::ValueOfRow(int row) const
{
    // The flag is read back from the cell text through IsTrueText, so a path with a yes cell is
    // stored as "a.dll/1" and any other cell text as "a.dll/0".
    const bool automatic = IsTrueText(FromQt(List()->Cell(row, kFlagColumn)));
    return FromQt(List()->Cell(row, 0)) + (automatic ? "/1" : "/0");
}

QStringList TRegisterComponentsPage::RowOfBrowsedFile(const QString& path) const
{
    return {path, ToQt(BoolText(true))};
}

// Only the flag cell of each selected row is rewritten; with no selection nothing changes.
void TRegisterComponentsPage::SetSelectedFlags(bool automatic)
{
    const QString text = ToQt(BoolText(automatic));
    for (int row : List()->SelectedRows())
        List()->SetCell(row, kFlagColumn, text);
}

void TRegisterComponentsPage::onAutoUnregisterClicked()
{
    SetSelectedFlags(true);
}

void TRegisterComponentsPage::onManualUnregisterClicked()
{
    SetSelectedFlags(false);
}

} // namespace qb::ui

// The file filter page with its files and its exclusion patterns.
#include "ui/main/FilterPage.h"

#include "project/DefaultTasks.h"
#include "project/FilterPatterns.h"
#include "project/InstallProject.h"
#include "project/TaskRecipe.h"
#include "project/TaskTypes.h"
#include "texts/TextHelpers.h"
#include "texts/TextResources.h"
#include "ui/dialogs/FormControls.h"
#include "ui/dialogs/ReportList.h"
#include "ui/dialogs/StorableInput.h"
#include "ui/widgets/QtText.h"
#include "xml/TextReplace.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace qb::ui {

// ConfigOf gives the filter page's Config, which sets up the base class's file list, its buttons
// and its layout. The dereference relies on kFileFilterPage being one of the list page indexes.
TFilterPage::TFilterPage(QWidget* parent) : TFileListPage(*ConfigOf(kFileFilterPage), parent)
{
    // The label is inserted at position 0 so that it stands above everything the base class put
    // into its layout. The pattern controls below are appended after the base's own widgets.
    auto* box = static_cast<QVBoxLayout*>(layout());
    m_filesLabel = MakeTextLabel(this, "lbFilterFiles", QString());
    box->insertWidget(0, m_filesLabel);

    m_patternsLabel = MakeTextLabel(this, "lbFilterPatterns", QString());
    box->addWidget(m_patternsLabel);
    m_patterns = new TReportList(this, "FilterPatternList", true);
    m_patterns->SetColumns({{QString(), 515}});
    m_patterns->SetRowIcon(TreeIcon(PageConfig().rowIcon));
    // A stretch factor of 1 lets the pattern list grow with the window.
    box->addWidget(m_patterns, 1);

    auto* row = new QHBoxLayout;
    m_patternEdit = MakeEdit(this, "FilterPatternEdit");
    RefuseUnstorableInput(m_patternEdit);
    m_addPattern = MakeTextButton(this, "btnAddPattern", QString());
    m_deletePattern = MakeTextButton(this, "btnDeletePattern", QString());
    row->addWidget(m_patternEdit, 1);
    row->addWidget(m_addPattern);
    row->addWidget(m_deletePattern);
    box->addLayout(row);
    m_patternHint = MakeTextLabel(this, "lbFilterPatternHint", QString());
    m_patternHint->setWordWrap(true);
    box->addWidget(m_patternHint);

    // The Add button and Enter in the edit run the same routine, so both refuse input in the same
    // way.
    connect(m_addPattern, &QToolButton::clicked, this, [this] { onAddPatternClicked(); });
    connect(m_patternEdit, &QLineEdit::returnPressed, this, [this] { onAddPatternClicked(); });
    connect(m_deletePattern, &QToolButton::clicked, this, [this] { onDeletePatternClicked(); });
    // This runs last, once every label and button exists, because ApplyTexts sets the text of each
    // of them.
    ApplyTexts();
}

void TFilterPage::ApplyTexts()
{
    // The base part comes first, so the shared list and buttons get their texts before the
    // filter-only widgets.
    TFileListPage::ApplyTexts();
    m_filesLabel->setText(Text(ResourceSection::Dialog, "FilterFiles"));
    m_patternsLabel->setText(Text(ResourceSection::Dialog, "FilterPatterns"));
    m_patterns->SetColumnTitle(0, Text(ResourceSection::Dialog, "FilterPattern"));
    m_addPattern->setText(Text(ResourceSection::Dialog, "AddPattern"));
    m_deletePattern->setText(Text(ResourceSection::Dialog, "DeletePattern"));
    m_patternHint->setText(Text(ResourceSection::Dialog, "FilterPatternHint"));
}

void TFilterPage::LoadFromProject(CInstallProject& project, int& subTaskCounter)
{
    // The base fills the one file list with every stored File value, patterns included; the loop
    // below moves the patterns out.
    TFileListPage::LoadFromProject(project, subTaskCounter);
    if (!project.FindTask(PageConfig().taskId))
        return; // both lists stay as they are
    // The patterns are cleared only when the task exists, so a missing task keeps both lists as
    // they were.
    m_patterns->ClearRows();
    TReportList* files = List();
    // The row advances only when an entry stays. Removing an entry slides the next one into the
    // same index. For example, with "a.txt", X and "b.txt", where X is a pattern, row 0 stays and
    // row becomes 1. X then moves out, and "b.txt", now at index 1, is checked next.
    for (int row = 0; row < files->RowCount();) {
        const QString value = files->Cell(row, 0);
        if (!IsFilterPattern(FromQt(value))) {
            ++row;
            continue;
        }
        m_patterns->AddRow({value});
        // takeTopLevelItem detaches the item and hands it to the caller, so it must be deleted
        // here.
        delete files->takeTopLevelItem(row);
    }
}

bool TFilterPage::WriteToProject(CInstallProject& project, int& subTaskCounter)
{
    // The new task replaces the stored one as a whole, so only what the two lists hold now
    // survives.
    CTask task = NewTask(PageConfig().taskId, ttDataSetting, false);
    FieldList values;
    // The files are written first, then the patterns. The order only sets the stored order, since
    // loading separates the two kinds by IsFilterPattern and not by position.
    for (TReportList* list : {List(), m_patterns})
        for (int row = 0; row < list->RowCount(); ++row)
            values.emplace_back(ftFile, FromQt(list->Cell(row, 0)));
    AddSubTask(task, subTaskCounter, stGetValue, values);
    project.ReplaceTask(task);
    return true;
}

void TFilterPage::onAddPatternClicked()
{
    // Trimming keeps surrounding spaces out of the pattern. An edit holding only spaces is ignored
    // without a message.
    const QString pattern = m_patternEdit->text().trimmed();
    if (pattern.isEmpty())
        return;
    // The storable check comes first, so text the project file could not hold gets the general
    // input error rather than the pattern message.
    if (!IsStorableText(pattern)) {
        ShowInputError(this);
        return;
    }
    if (!IsFilterPattern(FromQt(pattern))) {
        // The "[1]" placeholder of the message is replaced by the refused text. The edit keeps
        // that text and gets the focus back so the author can correct it.
        const std::string text = ReplaceAll(GetResourceText(ResourceSection::Message, "NotAFilterPattern"),
                                            "[1]", FromQt(pattern));
        ShowMessageBox(this, text, {}, false);
        m_patternEdit->setFocus();
        return;
    }
    m_patterns->AddRow({pattern});
    m_patternEdit->clear();
}

void TFilterPage::onDeletePatternClicked()
{
    m_patterns->DeleteSelected();
}

} // namespace qb::ui

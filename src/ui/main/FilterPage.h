// Page 8, the file filter: the files the build leaves out, chosen in the file browser, and apart
// from them the exclusion patterns typed by the author. Both are File values of one GetValue
// subtask of the filter task; a value is a pattern when IsFilterPattern says so.
#pragma once

#include "ui/main/FileListPage.h"

class QLabel;
class QLineEdit;

namespace qb::ui {

class TFilterPage : public TFileListPage
{
    Q_OBJECT
public:
    explicit TFilterPage(QWidget* parent = nullptr);

    // Plain entries go to the file list, patterns to the pattern list, each in stored order.
    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // One GetValue subtask: the files, then the patterns; never refuses.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;

    // Adds the edit's text as a pattern and empties the edit; a text that is not a pattern, or
    // that the project file could not hold, is refused with a message and stays in the edit.
    void onAddPatternClicked();
    void onDeletePatternClicked(); // removes the selected patterns

    TReportList* PatternList() const { return m_patterns; }
    QLineEdit* PatternEdit() const { return m_patternEdit; }

private:
    QLabel* m_filesLabel = nullptr;
    QLabel* m_patternsLabel = nullptr;
    QLabel* m_patternHint = nullptr;
    TReportList* m_patterns = nullptr;
    QLineEdit* m_patternEdit = nullptr;
    QToolButton* m_addPattern = nullptr;
    QToolButton* m_deletePattern = nullptr;
};

} // namespace qb::ui

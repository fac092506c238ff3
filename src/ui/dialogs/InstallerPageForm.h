// The protocol shared by the settings dialogs of the installer's pages: the dialog reads the
// page's task when it is made, the author changes whether the page is shown (and for some pages
// a file), and the save rebuilds the whole task, hands it to the project and closes.
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <cstdint>
#include <string>

class QCheckBox;
class QToolButton;

namespace qb {
class CInstallProject;
class CSubTask;
class CTask;
} // namespace qb

namespace qb::ui {

class TToggleLabel;

class TInstallerPageForm : public TBaseForm
{
    Q_OBJECT
public:
    // The check box "the installer shows the page" and the label that toggles it.
    QCheckBox* IsShow() const { return m_isShow; }
    TToggleLabel* ShowLabel() const { return m_showLabel; }
    QToolButton* SaveButton() const { return m_saveButton; }
    QToolButton* CloseButton() const { return m_closeButton; }
    // The page's task ID.
    const std::string& TaskID() const { return m_taskId; }

    // Save: checks the input, rebuilds the task, replaces the project's task and closes. False,
    // with nothing written and the dialog open, when a check refuses.
    bool onSaveClicked();
    // Close without saving.
    void onCloseClicked();

protected:
    TInstallerPageForm(CInstallProject& project, int defaultIndex, const char* objectName, QSize clientSize,
                       QWidget* owner);

    // The check box and its label, named `labelName`, captioned by the Dialog text `labelKey`.
    void CreateShowCheck(const char* labelName, const char* labelKey, const QString& designText, QPoint at,
                         bool designChecked);
    // Texts, the bottom line and the load; each dialog's constructor calls it last.
    void FormCreate();

    // The dialog's texts; the base sets the caption, the show label and the two buttons.
    virtual void ApplyTexts();
    // One subtask of the task, in order; the base reads the Options subtask.
    virtual void LoadSubTask(const CSubTask& subTask);
    // The checks before a save; no side effects beyond the refusal message.
    virtual bool CheckInput() { return true; }
    // The subtasks of the rebuilt task, numbered from the counter.
    virtual void AddRecipe(CTask& task, int& counter) = 0;

    // The text of the first (or, with `lastFieldWins`, the last) field of `fieldType`; false
    // when the subtask has none.
    bool FindField(const CSubTask& subTask, std::uint8_t fieldType, std::string& value) const;
    // Subtask IDs and recipes shared by several pages.
    void AddTopFrame(CTask& task, int& counter, int subjectVariable, int descVariable) const;
    void AddOptions(CTask& task, int& counter) const;

    CInstallProject& Project() const { return m_project; }
    // Within one subtask the last matching field counts instead of the first.
    bool m_lastFieldWins = false;

private:
    CInstallProject& m_project;
    std::string m_taskId;
    const char* m_showLabelKey = "";
    QCheckBox* m_isShow = nullptr;
    TToggleLabel* m_showLabel = nullptr;
    QToolButton* m_saveButton = nullptr;
    QToolButton* m_closeButton = nullptr;
};

} // namespace qb::ui

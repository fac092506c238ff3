// Page 1: the bound folders (the task kTaskBoundFolders). Each row pairs a folder of the target machine, a
// token with an optional path below it, with the author's source folder whose files go there.
#pragma once

#include "ui/main/ProjectPage.h"

#include <QString>

class QLabel;
class QToolButton;

namespace qb::ui {

class TValueListEditor;

class TBoundFoldersPage : public TProjectPage
{
    Q_OBJECT
public:
    explicit TBoundFoldersPage(QWidget* parent = nullptr);

    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // Refuses a target or source holding * ? " < > | or a line break ("InputError" or
    // "LineBreakError"); the offending row becomes the current one.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;

    // The row that the buttons act on (the last one selected).
    void DirListSelectCell(int column, int row);
    int CurrentRow() const { return m_currentRow; }
    // Binds a folder chosen in the folder dialog to the current row.
    void DirListDblClick();
    void btnNewFolderClick();
    // Asks, then removes the current row; the install folder row stays.
    void btnDeleteFolderClick();
    // Opens the current row's source folder in the desktop's file manager.
    void btnFolderBrowseClick();

    // Folders dropped from a file manager become bound folders: the install folder's row when it
    // is still unbound, else a new row "[InstallDir]\" + the folder's name (or that row, when it
    // is there unbound). A folder whose name cannot be a target, or whose row is bound already,
    // is refused with a message.
    void DropFolders(const QStringList& paths);

    TValueListEditor* DirList() const { return m_dirList; }

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void DropFolder(const QString& path);
    bool HasCurrentRow() const;
    void MarkUnusableTargets();
    QString SourceFolderPath(const QString& source) const;

    int m_currentRow = 0;
    std::string m_projectFolder;

    QLabel* m_lbFolderList = nullptr;
    TValueListEditor* m_dirList = nullptr;
    QToolButton* m_btnNewFolder = nullptr;
    QToolButton* m_btnDeleteFolder = nullptr;
    QToolButton* m_btnFolderBrowse = nullptr;
};

} // namespace qb::ui

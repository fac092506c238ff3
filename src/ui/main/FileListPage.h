// The file-list pages: fonts, file filter, kept files, no-compress, clean-up and run-after-install
// lists (pages 7 to 11 and 13), one class configured per page. Each holds paths in folder-token
// notation, added through the file browser and stored as one File field per row.
#pragma once

#include "ui/main/ProjectPage.h"

#include <string>
#include <vector>

class QHBoxLayout;
class QMimeData;
class QToolButton;

namespace qb::ui {

class TReportList;

class TFileListPage : public TProjectPage
{
    Q_OBJECT
public:
    // What distinguishes one list page from another.
    struct Config
    {
        int pageIndex;
        const char* taskId;
        const char* listName;
        const char* addButton;
        const char* addDesign;
        const char* deleteButton;
        const char* clearButton;
        const char* browserKey; // Dialog text of the browser caption
        int listKind;           // the browser's list kind
        int rowIcon;            // tree icon of the rows
    };

    // The page of a list page index (7 to 11, 13); null for another index.
    static const Config* ConfigOf(int pageIndex);

    explicit TFileListPage(const Config& config, QWidget* parent = nullptr);

    // A missing task leaves the list unchanged; otherwise one row per File field of the
    // GetValue subtasks.
    void LoadFromProject(CInstallProject& project, int& subTaskCounter) override;
    // One GetValue subtask with one File field per row; never refuses.
    bool WriteToProject(CInstallProject& project, int& subTaskCounter) override;
    void ApplyTexts() override;
    // The page's list kind: one row per chosen file, folder + "\" + name; the same file may be
    // listed twice. Paths the project file could not hold are left out with "InputError".
    void AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind) override;

    // Files dropped from a file manager: each one inside a bound folder (as they were when the
    // page was loaded) becomes a row as if chosen in the browser; the others are refused with
    // one message ("DroppedFileOutside") naming them.
    void DropFiles(const QStringList& paths);

    void AddClick();          // opens the file browser
    void DeleteSelectClick(); // removes the selected rows
    void DeleteAllClick();    // removes every row

    TReportList* List() const { return m_list; }
    const Config& PageConfig() const { return m_config; }

protected:
    // The row of a stored File value, and the stored value of a row.
    virtual QStringList RowOfValue(const std::string& value) const;
    virtual std::string ValueOfRow(int row) const;
    // The row of a file chosen in the browser.
    virtual QStringList RowOfBrowsedFile(const QString& path) const;

    QHBoxLayout* ButtonRow() const { return m_buttonRow; }

    // Files (not folders, not project files, which open in the window) are taken.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Appends one row per target path; paths the project file could not hold are left out
    // with "InputError".
    void AddTargetRows(const QStringList& targets);
    QStringList DroppableFiles(const QMimeData* mime) const;

    Config m_config;
    TReportList* m_list = nullptr;
    QHBoxLayout* m_buttonRow = nullptr;
    QToolButton* m_addButton = nullptr;
    QToolButton* m_deleteButton = nullptr;
    QToolButton* m_clearButton = nullptr;
    std::vector<std::string> m_boundFolders; // "target=source" lines at the last load
    std::string m_projectFolder;
};

} // namespace qb::ui

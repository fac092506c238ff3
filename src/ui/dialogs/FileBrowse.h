// The file browser: the project's bound folders as roots, the author's folders below their
// sources, and the chosen files handed back in token notation ("[InstallDir]\bin" + "a.exe").
#pragma once

#include "ui/dialogs/BaseForm.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace qb {
class CInstallProject;
}

namespace qb::ui {

// Who receives the chosen files. 0: the settings dialog that opened the browser, through
// TBaseForm::AddBrowsedFiles(names, folders). 1 to 8: the nearest IBrowseHost from the target
// up (the main window, which passes them to the active page, or a page given as target).
enum BrowseListKind : int
{
    kBrowseToDialog = 0,
    kBrowseShortcuts = 1,
    kBrowseRegisterComponents = 2,
    kBrowseFonts = 3,
    kBrowseFileFilter = 4,
    kBrowseKeptFiles = 5,
    kBrowseNoCompress = 6,
    kBrowseCleanUp = 7,
    kBrowseRunAfterInstall = 8,
};

// Row kinds of FileView (the row's icon index).
inline constexpr int kBrowseFolderRow = 0;
inline constexpr int kBrowseFileRow = 1;

class TFileBrowse : public TBaseForm
{
    Q_OBJECT
public:
    // Reads the bound folders of `project` once; relative sources are taken from the project
    // file's folder and a final separator of a source is ignored, as the build does.
    TFileBrowse(QWidget* target, int listKind, const CInstallProject& project, QWidget* owner = nullptr);

    // Handlers.
    void RootNodeListChange();
    void FileViewDblClick();
    void onUpClicked();       // up one level
    void onAddClicked();      // hand the selected files back
    void onFinishedClicked(); // close

    // Lists a physical folder (a final separator is added) below the current bound folder.
    void ListFolder(const QString& path);
    // The token of the current bound folder followed by the path of the current folder below
    // its source, with "\" separators and no final one: "[InstallDir]" at the source itself,
    // "[InstallDir]\bin" in its folder bin.
    QString CurrentTokenPath() const;

    int Depth() const { return m_depth; }
    const QString& CurrentFolder() const { return m_currentFolder; }
    const QString& CurrentBoundFolder() const { return m_currentBoundFolder; }
    const QStringList& ChosenNames() const { return m_chosenNames; }
    const QStringList& ChosenFolders() const { return m_chosenFolders; }
    int ListKind() const { return m_listKind; }
    QComboBox* RootNodeList() const { return m_rootNodeList; }
    QTreeWidget* FileView() const { return m_fileView; }
    QLabel* CurrentDir() const { return m_currentDir; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void AddRow(const QString& text, int kind);
    void HandBack();
    QString SourceOf(const QString& token) const;

    QPointer<QWidget> m_target;
    int m_listKind;
    int m_depth = 0;
    QString m_currentFolder;
    QString m_currentBoundFolder;
    QString m_projectFolder;
    QStringList m_boundFolders; // token=source
    QStringList m_chosenNames;
    QStringList m_chosenFolders;

    QLabel* m_currentDir = nullptr;
    QComboBox* m_rootNodeList = nullptr;
    QToolButton* m_speedButton3 = nullptr;
    QTreeWidget* m_fileView = nullptr;
    QToolButton* m_speedButton4 = nullptr;
    QToolButton* m_speedButton5 = nullptr;
};

// Opens the browser with `caption` (the caller's Dialog text), application-modal, and returns
// it; it stays open until its done button and frees itself when closed. Without `project` the
// project of the nearest IBrowseHost from `target` up that has one is used; null when there is none.
TFileBrowse* ShowFileBrowser(const QString& caption, QWidget* target, int listKind,
                             const CInstallProject* project = nullptr);

} // namespace qb::ui

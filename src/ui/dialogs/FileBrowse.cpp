// The file browser.
#include "ui/dialogs/FileBrowse.h"

#include "common/PublicFunctions.h"
#include "package/build/BuildPreparation.h"
#include "package/build/PackagePreparation.h"
#include "project/InstallProject.h"
#include "ui/dialogs/DialogControls.h"
#include "ui/widgets/BrowseHost.h"
#include "ui/widgets/InputChecks.h"
#include "ui/widgets/QtText.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <QTreeWidget>

namespace qb::ui {
namespace {

constexpr int kWidth = 469;
constexpr int kHeight = 357;
// Indent level, stored on the root combo's items.
constexpr int kIndentRole = Qt::UserRole + 1;
// Row kind (folder or file), stored on the tree's items.
constexpr int kKindRole = Qt::UserRole;

// Shifts an item of the root list to the right by its indent.
class TIndentDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem shifted = option;
        // Each indent level moves the item 14 px to the right. The "all folders" item has no
        // indent data, so toInt() gives 0 and it stays unshifted.
        shifted.rect.adjust(index.data(kIndentRole).toInt() * 14, 0, 0, 0);
        QStyledItemDelegate::paint(painter, shifted, index);
    }
};

QIcon RowIcon(int kind)
{
    return QApplication::style()->standardIcon(kind == kBrowseFolderRow ? QStyle::SP_DirIcon
                                                                        : QStyle::SP_FileIcon);
}

QString AllFolderText()
{
    return Text(ResourceSection::Dialog, "AllFolder");
}

QString CurrentFolderText()
{
    return Text(ResourceSection::Dialog, "CurrentFolderDesc");
}

// Ensures a trailing "/" so that names can be appended directly. For example, "D:/src" becomes
// "D:/src/".
QString WithSeparator(QString path)
{
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

} // namespace

TFileBrowse::TFileBrowse(QWidget* target, int listKind, const CInstallProject& project, QWidget* owner)
    : TBaseForm(owner), m_target(target), m_listKind(listKind)
{
    setObjectName(QStringLiteral("FileBrowse"));
    resize(kWidth, kHeight);
    m_currentDir = MakeLabel(this, "CurrentDir", QRect(12, 40, kWidth - 24, 18));
    m_rootNodeList = new QComboBox(this);
    m_rootNodeList->setObjectName(QStringLiteral("RootNodeList"));
    m_rootNodeList->setGeometry(12, 62, kWidth - 24 - 28, 22);
    // The root list holds the "all folders" entry plus one entry per bound folder.
    m_rootNodeList->setMaxVisibleItems(12);
    m_rootNodeList->setItemDelegate(new TIndentDelegate(m_rootNodeList));
    m_speedButton3 = MakeFlatButton(this, "SpeedButton3", QRect(kWidth - 12 - 22, 62, 22, 22));
    m_speedButton3->setToolButtonStyle(Qt::ToolButtonIconOnly);
    m_speedButton3->setIcon(style()->standardIcon(QStyle::SP_FileDialogToParent));
    m_fileView = new QTreeWidget(this);
    m_fileView->setObjectName(QStringLiteral("FileView"));
    m_fileView->setGeometry(12, 90, kWidth - 24, kHeight - 32 - 90 - 6);
    m_fileView->setRootIsDecorated(false);
    m_fileView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_fileView->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_fileView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_fileView->setColumnCount(1);
    m_fileView->setColumnWidth(0, 426);
    m_fileView->header()->setSectionsClickable(false);
    // The filter lets Ctrl+A select every row; see eventFilter.
    m_fileView->installEventFilter(this);
    m_speedButton4 = MakeFlatButton(this, "SpeedButton4", QRect(8, kHeight - 27, 81, 22));
    m_speedButton5 = MakeFlatButton(this, "SpeedButton5", QRect(kWidth - 8 - 81, kHeight - 27, 81, 22));

    ShowBottomLine(32);
    m_speedButton3->setToolTip(Text(ResourceSection::Dialog, "GotoBack"));
    m_speedButton4->setText(Text(ResourceSection::Dialog, "Append"));
    m_speedButton5->setText(Text(ResourceSection::Dialog, "Finished"));
    m_currentDir->setText(CurrentFolderText());
    m_fileView->setHeaderLabels({Text(ResourceSection::Dialog, "Name")});

    // Item 0 is the "all folders" entry. RootNodeListChange recognises it by its text.
    m_rootNodeList->addItem(RowIcon(kBrowseFolderRow), AllFolderText());
    m_rootNodeList->setCurrentIndex(0);
    m_projectFolder = ToQt(ProjectFolderOf(project));
    std::vector<std::string> lines;
    project.GetBoundFolders(lines, false);
    for (const std::string& line : lines) {
        std::string token;
        SplitNameValue(line, &token);
        // Each line is kept whole so that SourceOf can look up its value by the token.
        m_boundFolders << ToQt(line);
        m_rootNodeList->addItem(RowIcon(kBrowseFolderRow), ToQt(token));
        // Bound folders get indent 1, so they appear below "all folders".
        m_rootNodeList->setItemData(m_rootNodeList->count() - 1, 1, kIndentRole);
    }
    // Fills the view with the token list before any signal is connected.
    RootNodeListChange();

    // activated is emitted only for user choices, so code that changes the selection calls
    // RootNodeListChange itself.
    connect(m_rootNodeList, &QComboBox::activated, this, [this] { RootNodeListChange(); });
    connect(m_fileView, &QTreeWidget::itemDoubleClicked, this, [this] { FileViewDblClick(); });
    connect(m_speedButton3, &QToolButton::clicked, this, [this] { onUpClicked(); });
    connect(m_speedButton4, &QToolButton::clicked, this, [this] { onAddClicked(); });
    connect(m_speedButton5, &QToolButton::clicked, this, [this] { onFinishedClicked(); });
}

void TFileBrowse::AddRow(const QString& text, int kind)
{
    auto* row = new QTreeWidgetItem(m_fileView, QStringList(text));
    row->setIcon(0, RowIcon(kind));
    row->setData(0, kKindRole, kind);
}

// Rebuilds a std::string list on each call. An unknown token gives an empty source.
QString TFileBrowse::SourceOf(const QString& token) const
{
    std::vector<std::string> lines;
    for (const QString& line : m_boundFolders)
        lines.push_back(FromQt(line));
    return ToQt(FindValueByName(lines, FromQt(token)));
}

// Works in two modes. "All folders" sets depth 0 and lists the tokens; a token sets depth 1 and
// lists that token's source folder.
void TFileBrowse::RootNodeListChange()
{
    m_fileView->clear();
    const QString selected = m_rootNodeList->currentText();
    if (selected == AllFolderText()) {
        for (const QString& line : m_boundFolders) {
            std::string token;
            SplitNameValue(FromQt(line), &token);
            AddRow(ToQt(token), kBrowseFolderRow);
        }
        m_currentFolder.clear();
        m_currentBoundFolder.clear();
        m_currentDir->setText(CurrentFolderText() + AllFolderText());
        m_depth = 0;
        return;
    }
    m_depth = 1;
    m_currentBoundFolder = selected;
    m_currentFolder.clear();
    const QString source = SourceOf(selected);
    // With no source, the view stays empty and `m_currentFolder` stays cleared.
    if (source.isEmpty()) {
        m_currentDir->setText(CurrentFolderText() + selected);
        return;
    }
    // The source is resolved against the project folder before it is listed.
    ListFolder(ToQt(ResolveSourceFolder(FromQt(m_projectFolder), FromQt(source))));
}

void TFileBrowse::ListFolder(const QString& path)
{
    // The stored folder always ends in "/", which onUpClicked and FileViewDblClick rely on.
    m_currentFolder = WithSeparator(path);
    m_currentDir->setText(CurrentFolderText() + CurrentTokenPath());
    m_fileView->clear();
    // Folders first, then files, each in the order the file system gives them.
    const QFileInfoList entries =
        QDir(m_currentFolder)
            .entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                           QDir::Unsorted);
    for (const QFileInfo& entry : entries)
        if (entry.isDir())
            AddRow(entry.fileName(), kBrowseFolderRow);
    for (const QFileInfo& entry : entries)
        if (!entry.isDir())
            AddRow(entry.fileName(), kBrowseFileRow);
}

// Maps the folder being listed back to a path under its token. For example, root "D:/src/" and
// current "D:/src/img/icons/" give "Token\img\icons". A folder outside the root, or the root
// itself, gives just the token.
QString TFileBrowse::CurrentTokenPath() const
{
    const QString source = SourceOf(m_currentBoundFolder);
    const QString root = WithSeparator(ToQt(ResolveSourceFolder(FromQt(m_projectFolder), FromQt(source))));
    if (!m_currentFolder.startsWith(root))
        return m_currentBoundFolder;
    QString below = m_currentFolder.mid(root.size());
    while (below.endsWith(QLatin1Char('/')))
        below.chop(1);
    if (below.isEmpty())
        return m_currentBoundFolder;
    return m_currentBoundFolder + QLatin1Char('\\') + below.replace(QLatin1Char('/'), QLatin1Char('\\'));
}

// At depth 0 a row names a token and opens it. Deeper down, a file row is added and a folder row
// is entered, which raises the depth by one.
void TFileBrowse::FileViewDblClick()
{
    QTreeWidgetItem* row = m_fileView->currentItem();
    if (!row || !row->isSelected())
        return;
    if (m_depth == 0) {
        // Setting the combo by code does not emit activated, so the listing is refreshed
        // explicitly.
        SelectComboItem(m_rootNodeList, row->text(0));
        RootNodeListChange();
    } else if (row->data(0, kKindRole).toInt() == kBrowseFileRow) {
        onAddClicked();
    } else {
        ++m_depth;
        ListFolder(m_currentFolder + row->text(0));
    }
}

// Going up from depth 1 returns to the token list. Deeper, the trailing "/" is dropped and the
// path is cut after the last "/". For example, "D:/src/img/" becomes "D:/src/".
void TFileBrowse::onUpClicked()
{
    if (m_depth == 0)
        return;
    --m_depth;
    if (m_depth == 0) {
        SelectComboItem(m_rootNodeList, AllFolderText());
        RootNodeListChange();
        return;
    }
    QString parent = m_currentFolder;
    parent.chop(1);
    ListFolder(parent.left(parent.lastIndexOf(QLatin1Char('/')) + 1));
}

void TFileBrowse::onAddClicked()
{
    // Cleared first, so files handed back earlier are not handed back again.
    m_chosenNames.clear();
    m_chosenFolders.clear();
    if (m_depth == 0)
        return;
    const QString folder = CurrentTokenPath();
    for (int i = 0; i < m_fileView->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_fileView->topLevelItem(i);
        // Only selected file rows are taken; selected folders are ignored. Each file is paired
        // with the same token path.
        if (row->isSelected() && row->data(0, kKindRole).toInt() == kBrowseFileRow) {
            m_chosenNames << row->text(0);
            m_chosenFolders << folder;
        }
    }
    // Runs even when nothing was chosen, and then hands back empty lists.
    HandBack();
}

void TFileBrowse::HandBack()
{
    if (!m_target)
        return;
    // kBrowseToDialog sends the files to a TBaseForm target. Any other kind goes to the browse
    // host found from the target, with the kind passed along. If no receiver is found, nothing is
    // handed back.
    if (m_listKind == kBrowseToDialog) {
        if (auto* dialog = qobject_cast<TBaseForm*>(m_target))
            dialog->AddBrowsedFiles(m_chosenNames, m_chosenFolders);
    } else if (IBrowseHost* host = FindBrowseHost(m_target)) {
        host->AddBrowsedFiles(m_chosenNames, m_chosenFolders, m_listKind);
    }
}

void TFileBrowse::onFinishedClicked()
{
    close();
}

bool TFileBrowse::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_fileView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Only Ctrl with no other modifier counts. The key press is consumed so the tree does not
        // handle it too.
        if (key->key() == Qt::Key_A && key->modifiers() == Qt::ControlModifier) {
            m_fileView->selectAll();
            return true;
        }
    }
    return TBaseForm::eventFilter(watched, event);
}

TFileBrowse* ShowFileBrowser(const QString& caption, QWidget* target, int listKind,
                             const CInstallProject* project)
{
    // Without an explicit project, one is looked up from the target. If none is found, no browser
    // is made and nullptr is returned.
    if (!project)
        project = FindBrowsedProject(target);
    if (!project)
        return nullptr;
    // The browser's owner is the target's top-level window, or null when there is no target.
    auto* browser = new TFileBrowse(target, listKind, *project, target ? target->window() : nullptr);
    browser->setWindowTitle(caption);
    browser->ShowModal();
    return browser;
}

} // namespace qb::ui

// File and folder dialogs behind one interface, so tests can choose the files.
#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace qb::ui {

struct FileRequest
{
    enum class Kind
    {
        Open,     // one existing file
        OpenMany, // one or more existing files
        Save,     // a file name to write; the dialog asks before replacing a file
        Folder,   // an existing folder
    };
    Kind kind = Kind::Open;
    QString title;
    // Pairs of description and patterns separated by "|", patterns by ";":
    // "Install projects|*.QBS;*.QBI". Patterns match without regard to letter case.
    QString filter;
    QString fileName;      // proposed name or path
    QString defaultSuffix; // added to a saved name without an extension ("QBS")
    QString startFolder;
};

class IFileChooser
{
public:
    virtual ~IFileChooser() = default;
    // The chosen paths; empty when the dialog was cancelled.
    virtual QStringList Choose(QWidget* owner, const FileRequest& request) = 0;
};

// The installed chooser; the Qt file dialogs when none is installed.
IFileChooser& GetFileChooser();
// Installs a chooser (tests); null restores the Qt dialogs. Not owned.
void SetFileChooser(IFileChooser* chooser);

// A "|"-separated filter as Qt name filters; every pattern also matches other letter cases
// ("*.QBS" becomes "*.[Qq][Bb][Ss]").
QStringList ToQtNameFilters(const QString& filter);

} // namespace qb::ui

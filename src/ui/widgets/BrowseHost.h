// What the file browser needs from the window it serves: the project whose bound folders it
// shows and a receiver for the chosen files of the lists 1 to 8. The main window and the pages
// implement it, so the browser below them never has to know their classes.
#pragma once

#include <QStringList>

class QWidget;

namespace qb {
class CInstallProject;
}

namespace qb::ui {

class IBrowseHost
{
public:
    virtual ~IBrowseHost() = default;
    // The project whose bound folders are browsed; null when this host has none of its own.
    virtual const CInstallProject* BrowsedProject() const = 0;
    // Receives the chosen file names and their token folders for list `listKind` (1 to 8).
    virtual void AddBrowsedFiles(const QStringList& names, const QStringList& folders, int listKind) = 0;
};

// The first widget from `widget` up through its parents that is a host; null when none is.
IBrowseHost* FindBrowseHost(QWidget* widget);

// The project of the first host from `widget` up that has one; null when none has.
const CInstallProject* FindBrowsedProject(QWidget* widget);

} // namespace qb::ui

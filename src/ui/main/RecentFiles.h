// The recent-file submenu and its storage: "FileCount" and "FileURL<n>" under the program's key.
#pragma once

#include <QObject>
#include <QStringList>

#include <functional>

class QMenu;

namespace qb::ui {

class TRecentFiles : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxItems = 10;
    // Stored counts above this are read as this many, so a damaged count cannot stall the start.
    static constexpr int kMaxStoredCount = 1000;

    // The menu's items are owned by the menu; a click passes the item's path to `onClick`.
    TRecentFiles(QMenu* menu, std::function<void(const QString&)> onClick);

    // Reads the stored list into the menu (LoadRecentFiles); a count that is not an integer reads as 0.
    void Load();
    // Puts a path at the top (AddRecentFile): an entry equal to it without regard to letter case
    // is removed first, and the list keeps at most kMaxItems entries.
    void Add(const QString& path);
    // Writes the menu to the store (SaveRecentFiles); higher entries of earlier runs stay.
    void Save() const;
    // The paths of the menu, top first.
    QStringList Paths() const;

private:
    QMenu* m_menu;
    std::function<void(const QString&)> m_onClick;
};

} // namespace qb::ui

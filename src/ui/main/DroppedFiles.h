// What the window's pages make of files and folders dropped on them from a file manager.
#pragma once

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

class QMimeData;

namespace qb::ui {

// The local paths among the URLs of a drag, in their order; file managers hand over no other kind.
QStringList DroppedLocalPaths(const QMimeData* mime);

// True for a project file (".QBS" or the older ".QBI", any letter case): a drop of it opens it.
bool IsProjectFilePath(const QString& path);

// The target, in folder-token notation, of `path` in the bound folders `boundLines` (lines
// "target=source", sources relative to `projectFolder`): the bound folder whose source holds the
// path most closely, "\" and the path below it with "\" between names. Empty when no bound folder
// holds it.
QString BoundTargetOfFile(const std::vector<std::string>& boundLines, const std::string& projectFolder,
                          const QString& path);

} // namespace qb::ui

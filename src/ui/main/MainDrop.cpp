// TMain: a project file dropped on the window.
#include "ui/main/Main.h"

#include "ui/main/DroppedFiles.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace qb::ui {
namespace {

// The first project file of a drag; empty when it holds none.
QString DroppedProjectFile(const QMimeData* mime)
{
    for (const QString& path : DroppedLocalPaths(mime))
        if (IsProjectFilePath(path))
            return path;
    return {};
}

} // namespace

void TMain::dragEnterEvent(QDragEnterEvent* event)
{
    if (!DroppedProjectFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TMain::dropEvent(QDropEvent* event)
{
    const QString path = DroppedProjectFile(event->mimeData());
    if (path.isEmpty())
        return;
    event->acceptProposedAction();
    // After the drop has ended: the save question must not hold the file manager's drag.
    QMetaObject::invokeMethod(
        this, [this, path] { OpenProjectFromElsewhere(path); }, Qt::QueuedConnection);
}

} // namespace qb::ui

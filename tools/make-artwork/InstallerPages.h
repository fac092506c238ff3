// Pictures of the installer's pages as the built installer shows them with its default texts:
// the previews of the dialog list page (Picture/<task ID>.jpg).
#pragma once

#include <QImage>
#include <QString>

// The task IDs of the pages that have a preview, in dialog-list order.
inline constexpr int kInstallerPageIds[] = {2002, 2003, 2004, 2006, 2007, 2009, 2010};

// Draws the page of `taskId` with the texts of the installer text file `iniPath` (section
// `section`, such as "409"), the default project name `projectName` and the pictures of the data
// folder `dataFolder`. A null image when the texts or pictures cannot be read.
QImage DrawInstallerPage(int taskId, const QString& iniPath, const QString& section,
                         const QString& projectName, const QString& dataFolder);
